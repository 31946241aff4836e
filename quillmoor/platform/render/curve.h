#pragma once

#include <vector>

#include "quillmoor/platform/json/fields.h"

namespace quillmoor::render {

// The tangents are slopes, in value per unit of time.
struct Keyframe {
  float Time = 0;
  float Value = 0;
  float InTangent = 0;
  float OutTangent = 0;
};
constexpr auto JsonFields(Tag<Keyframe>) {
  return Fields(Field("time", &Keyframe::Time), Field("value", &Keyframe::Value),
                Field("inTangent", &Keyframe::InTangent), Field("outTangent", &Keyframe::OutTangent));
}

// How a curve goes on beyond its first or last key.
enum class CurveWrap { Clamp, Loop, PingPong };

// A value over time: a cubic from each key to the next. A plain value, which any number of threads may evaluate.
struct Curve {
  static Curve Constant(float value);
  static Curve Linear(float startTime, float startValue, float endTime, float endValue);

  // 0 for a curve without keys.
  float Evaluate(float time) const;

  // In order of time. Two keys at one time make a step.
  std::vector<Keyframe> Keys;
  CurveWrap PreWrap = CurveWrap::Clamp;
  CurveWrap PostWrap = CurveWrap::Clamp;
};
constexpr auto JsonFields(Tag<Curve>) {
  return Fields(Field("keys", &Curve::Keys), Field("preWrap", &Curve::PreWrap), Field("postWrap", &Curve::PostWrap));
}

}  // namespace quillmoor::render
