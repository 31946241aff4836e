/*
 * Evaluates keyframed curves: a time beyond the keys is first wrapped back into their range as the
 * curve's wrap modes say, then the two keys around it are joined by a cubic Hermite.
 */
#include "quillmoor/platform/render/curve.h"

#include <algorithm>
#include <cmath>

namespace quillmoor::render {
namespace {

float Repeat(float offset, float period) {
  return offset - std::floor(offset / period) * period;
}

float Wrap(float offset, float length, CurveWrap wrap) {
  // Clamp leaves the time outside, where `Evaluate` takes the nearest end key. A length of 0 would
  // make `Repeat` divide by zero.
  if (wrap == CurveWrap::Clamp || length <= 0) return offset;
  // With length 2, PingPong takes offset 2.5 to 2 - |2.5 - 2| = 1.5; offset -0.5 repeats to 3.5
  // and gives 0.5.
  return wrap == CurveWrap::Loop ? Repeat(offset, length) : length - std::abs(Repeat(offset, 2 * length) - length);
}

float Interpolate(const Keyframe& from, const Keyframe& to, float time) {
  const float length = to.Time - from.Time;
  const float done = (time - from.Time) / length;
  const float left = 1 - done;
  return std::lerp(from.Value, to.Value, done * done * (3 - 2 * done)) +
         length * done * left * (left * from.OutTangent - done * to.InTangent);
}

}  // namespace

Curve Curve::Constant(float value) {
  return {.Keys = {{0, value}}};
}

Curve Curve::Linear(float startTime, float startValue, float endTime, float endValue) {
  const float slope = endTime == startTime ? 0 : (endValue - startValue) / (endTime - startTime);
  return {.Keys = {{startTime, startValue, slope, slope}, {endTime, endValue, slope, slope}}};
}

float Curve::Evaluate(float time) const {
  if (Keys.empty()) return 0;
  const float start = Keys.front().Time;
  const float end = Keys.back().Time;
  if (time < start || time > end) time = start + Wrap(time - start, end - start, time < start ? PreWrap : PostWrap);

  // Strictly later, so the second of two keys at one time wins and `Interpolate` gets a length
  // above 0.
  const auto next = std::ranges::find_if(Keys, [time](const Keyframe& key) { return key.Time > time; });
  if (next == Keys.begin()) return next->Value;
  if (next == Keys.end()) return Keys.back().Value;
  return Interpolate(next[-1], *next, time);
}

}  // namespace quillmoor::render
