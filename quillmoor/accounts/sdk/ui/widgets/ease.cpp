#include "quillmoor/accounts/sdk/ui/widgets/ease.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/gtc/quaternion.hpp>

namespace quillmoor::accounts {
namespace {

using Curves = ConcreteEaseMethods;

constexpr float k2Pi = 6.2831855f;
constexpr float kHalfPi = 1.5707964f;
constexpr float kOvershoot = 1.70158f;

// `factor` times `x` to the `degree`, multiplied from the left.
float Times(float factor, float x, int degree) {
  for (; degree > 0; --degree) factor *= x;
  return factor;
}

float PowerIn(int degree, float t, float b, float c, float d) {
  return Times(c, t / d, degree) + b;
}

// One less the distance from the end, raised to the degree.
float PowerOut(int degree, float t, float b, float c, float d) {
  return c * (1 - Times(1, 1 - t / d, degree)) + b;
}

float PowerInOut(int degree, float t, float b, float c, float d) {
  const float h = t / (d / 2);
  return h < 1 ? Times(c / 2, h, degree) + b : c / 2 * (2 - Times(1, 2 - h, degree)) + b;
}

float Exp2(float exponent) {
  return static_cast<float>(std::exp2(double{exponent}));
}

// The swing of an elastic curve, `time` after the moment at which it is widest.
float Swing(float time, float c, float a, float p) {
  const bool usual = a == 0 || a < std::abs(c);
  const float shift = usual ? p / 4 : p / k2Pi * static_cast<float>(std::asin(double{c / a}));
  return (usual ? c : a) * static_cast<float>(std::sin(double{(time - shift) * k2Pi / p}));
}

template <class Vector>
Vector EaseVector(const Ease& ease, Vector start, Vector end, float t, float dur) {
  return start + (end - start) * ease(t, 0, 1, dur);
}

}  // namespace

float Curves::LinearEaseNone(float t, float b, float c, float d) {
  return c * t / d + b;
}

#define QUILLMOOR_EASE_AS(name, formula)                   \
  float Curves::name(float t, float b, float c, float d) { \
    return formula;                                        \
  }

QUILLMOOR_EASE_AS(LinearEaseIn, LinearEaseNone(t, b, c, d))
QUILLMOOR_EASE_AS(LinearEaseOut, LinearEaseNone(t, b, c, d))
QUILLMOOR_EASE_AS(LinearEaseInOut, LinearEaseNone(t, b, c, d))
QUILLMOOR_EASE_AS(QuadEaseIn, PowerIn(2, t, b, c, d))
QUILLMOOR_EASE_AS(QuadEaseOut, PowerOut(2, t, b, c, d))
QUILLMOOR_EASE_AS(QuadEaseInOut, PowerInOut(2, t, b, c, d))
QUILLMOOR_EASE_AS(CubicEaseIn, PowerIn(3, t, b, c, d))
QUILLMOOR_EASE_AS(CubicEaseOut, PowerOut(3, t, b, c, d))
QUILLMOOR_EASE_AS(CubicEaseInOut, PowerInOut(3, t, b, c, d))
QUILLMOOR_EASE_AS(QuartEaseIn, PowerIn(4, t, b, c, d))
QUILLMOOR_EASE_AS(QuartEaseOut, PowerOut(4, t, b, c, d))
QUILLMOOR_EASE_AS(QuartEaseInOut, PowerInOut(4, t, b, c, d))
QUILLMOOR_EASE_AS(QuintEaseIn, PowerIn(5, t, b, c, d))
QUILLMOOR_EASE_AS(QuintEaseOut, PowerOut(5, t, b, c, d))
QUILLMOOR_EASE_AS(QuintEaseInOut, PowerInOut(5, t, b, c, d))
QUILLMOOR_EASE_AS(StrongEaseIn, PowerIn(5, t, b, c, d))
QUILLMOOR_EASE_AS(StrongEaseOut, PowerOut(5, t, b, c, d))
QUILLMOOR_EASE_AS(StrongEaseInOut, PowerInOut(5, t, b, c, d))
QUILLMOOR_EASE_AS(BackEaseIn, BackEaseInFull(t, b, c, d, kOvershoot))
QUILLMOOR_EASE_AS(BackEaseOut, BackEaseOutFull(t, b, c, d, kOvershoot))
QUILLMOOR_EASE_AS(BackEaseInOut, BackEaseInOutFull(t, b, c, d, kOvershoot))
QUILLMOOR_EASE_AS(ElasticEaseIn, ElasticEaseInFull(t, b, c, d, 0, 0))
QUILLMOOR_EASE_AS(ElasticEaseOut, ElasticEaseOutFull(t, b, c, d, 0, 0))
QUILLMOOR_EASE_AS(ElasticEaseInOut, ElasticEaseInOutFull(t, b, c, d, 0, 0))

#undef QUILLMOOR_EASE_AS

float Curves::SineEaseIn(float t, float b, float c, float d) {
  return c - c * static_cast<float>(std::cos(double{t / d * kHalfPi})) + b;
}

float Curves::SineEaseOut(float t, float b, float c, float d) {
  return c * static_cast<float>(std::sin(double{t / d * kHalfPi})) + b;
}

float Curves::SineEaseInOut(float t, float b, float c, float d) {
  return static_cast<float>(-c / 2 * (std::cos(std::numbers::pi * t / d) - 1) + b);
}

float Curves::ExpoEaseIn(float t, float b, float c, float d) {
  return t == 0 ? b : c * Exp2(10 * (t / d - 1)) + b - 0.001f * c;
}

float Curves::ExpoEaseOut(float t, float b, float c, float d) {
  return t == d ? b + c : c * (1 - Exp2(-10 * t / d)) + b;
}

float Curves::ExpoEaseInOut(float t, float b, float c, float d) {
  if (t == 0) return b;
  if (t == d) return b + c;
  const float w = t / (d / 2) - 1;
  return c / 2 * (w < 0 ? Exp2(10 * w) : 2 - Exp2(-10 * w)) + b;
}

float Curves::CircleEaseIn(float t, float b, float c, float d) {
  return -c * (std::sqrt(1 - Times(1, t / d, 2)) - 1) + b;
}

float Curves::CircleEaseOut(float t, float b, float c, float d) {
  return c * std::sqrt(1 - Times(1, t / d - 1, 2)) + b;
}

float Curves::CircleEaseInOut(float t, float b, float c, float d) {
  const float h = t / (d / 2);
  return h < 1 ? CircleEaseIn(h, b, c / 2, 1) : c / 2 * (std::sqrt(1 - Times(1, h - 2, 2)) + 1) + b;
}

float Curves::BackEaseInFull(float t, float b, float c, float d, float s) {
  const float u = t / d;
  return c * u * u * ((s + 1) * u - s) + b;
}

float Curves::BackEaseOutFull(float t, float b, float c, float d, float s) {
  const float v = t / d - 1;
  return c * (v * v * ((s + 1) * v + s) + 1) + b;
}

float Curves::BackEaseInOutFull(float t, float b, float c, float d, float s) {
  s *= 1.525f;
  const float h = t / (d / 2);
  const float v = h - 2;
  return h < 1 ? BackEaseInFull(h, b, c / 2, 1, s) : c / 2 * (v * v * ((s + 1) * v + s) + 2) + b;
}

float Curves::BounceEaseIn(float t, float b, float c, float d) {
  return c - BounceEaseOut(d - t, 0, c, d) + b;
}

float Curves::BounceEaseOut(float t, float b, float c, float d) {
  const float u = t / d;
  const auto arc = [&](float middle, float lowest) { return c * (Times(7.5625f, u - middle, 2) + lowest) + b; };
  if (u < 0.36363637f) return arc(0, 0);
  if (double{u} < 2 / 2.75) return arc(0.54545456f, 0.75f);
  if (u < 0.9090909f) return arc(0.8181818f, 0.9375f);
  return arc(0.95454544f, 0.984375f);
}

float Curves::BounceEaseInOut(float t, float b, float c, float d) {
  if (t < d / 2) return BounceEaseIn(2 * t, 0, c, d) * 0.5f + b;
  return BounceEaseOut(2 * t - d, 0, c, d) * 0.5f + c * 0.5f + b;
}

float Curves::ElasticEaseInFull(float t, float b, float c, float d, float a, float p) {
  if (t == 0) return b;
  const float w = t / d - 1;
  return w == 0 ? b + c : b - Exp2(10 * w) * Swing(w * d, c, a, p == 0 ? 0.3f * d : p);
}

float Curves::ElasticEaseOutFull(float t, float b, float c, float d, float a, float p) {
  if (t == 0) return b;
  const float u = t / d;
  return u == 1 ? b + c : Exp2(-10 * u) * Swing(u * d, c, a, p == 0 ? 0.3f * d : p) + c + b;
}

float Curves::ElasticEaseInOutFull(float t, float b, float c, float d, float a, float p) {
  if (t == 0) return b;
  const float w = t / (d / 2) - 1;
  if (w == 1) return b + c;
  const float swing = 0.5f * Swing(w * d, c, a, p == 0 ? 0.3f * 1.5f * d : p);
  return w < 0 ? b - Exp2(10 * w) * swing : Exp2(-10 * w) * swing + c + b;
}

const Ease& EaseMethods::GetEase(EaseStyle style) {
#define QUILLMOOR_EASE_MEMBER(name) Curves::name,
  static const Ease kEases[] = {Curves::LinearEaseNone, QUILLMOOR_EASE_STYLES(QUILLMOOR_EASE_MEMBER)};
#undef QUILLMOOR_EASE_MEMBER
  static const Ease kNone;
  const auto index = static_cast<std::size_t>(style);
  return index < std::size(kEases) ? kEases[index] : kNone;
}

Ease EaseMethods::FromAnimationCurve(render::Curve curve) {
  return [curve = std::move(curve)](float current, float, float, float) { return curve.Evaluate(current); };
}

Ease EaseMethods::FromScalingAnimationCurve(render::Curve curve) {
  return [curve = std::move(curve)](float current, float start, float end, float duration) {
    return duration <= 0 ? end : start + (end - start) * curve.Evaluate(current / duration);
  };
}

Ease EaseMethods::FromVerticalScalingAnimationCurve(render::Curve curve) {
  return FromScalingAnimationCurve(std::move(curve));
}

Ease EaseMethods::CubicBezier(float p0, float p1, float p2, float p3) {
  return [=](float current, float start, float change, float duration) {
    const float u = current / duration;
    const float v = 1 - u;
    return start + change * (v * v * v * p0 + 3 * u * v * v * p1 + 3 * u * u * v * p2 + u * u * u * p3);
  };
}

glm::vec2 EaseMethods::EaseVector2(const Ease& ease, glm::vec2 start, glm::vec2 end, float t, float dur) {
  return EaseVector(ease, start, end, t, dur);
}

glm::vec3 EaseMethods::EaseVector3(const Ease& ease, glm::vec3 start, glm::vec3 end, float t, float dur) {
  return EaseVector(ease, start, end, t, dur);
}

glm::vec4 EaseMethods::EaseVector4(const Ease& ease, glm::vec4 start, glm::vec4 end, float t, float dur) {
  return EaseVector(ease, start, end, t, dur);
}

glm::quat EaseMethods::EaseQuaternion(const Ease& ease, glm::quat start, glm::quat end, float t, float dur) {
  return glm::slerp(start, end, std::clamp(ease(t, 0, 1, dur), 0.0f, 1.0f));
}

}  // namespace quillmoor::accounts
