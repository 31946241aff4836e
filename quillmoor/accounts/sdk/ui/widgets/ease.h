#pragma once

#include <functional>

#include <glm/fwd.hpp>

#include "quillmoor/platform/render/curve.h"

// Easing curves for the game's own tweens. Any thread may use them.

namespace quillmoor::accounts {

using Ease = std::function<float(float current, float initialValue, float totalChange, float duration)>;

// Every style but Linear, in the order of their values.
// clang-format off
#define QUILLMOOR_EASE_STYLES(X)                                \
  X(LinearEaseIn)  X(LinearEaseOut)  X(LinearEaseInOut)         \
  X(BackEaseIn)    X(BackEaseOut)    X(BackEaseInOut)           \
  X(BounceEaseIn)  X(BounceEaseOut)  X(BounceEaseInOut)         \
  X(CircleEaseIn)  X(CircleEaseOut)  X(CircleEaseInOut)         \
  X(CubicEaseIn)   X(CubicEaseOut)   X(CubicEaseInOut)          \
  X(ElasticEaseIn) X(ElasticEaseOut) X(ElasticEaseInOut)        \
  X(ExpoEaseIn)    X(ExpoEaseOut)    X(ExpoEaseInOut)           \
  X(QuadEaseIn)    X(QuadEaseOut)    X(QuadEaseInOut)           \
  X(QuartEaseIn)   X(QuartEaseOut)   X(QuartEaseInOut)          \
  X(QuintEaseIn)   X(QuintEaseOut)   X(QuintEaseInOut)          \
  X(SineEaseIn)    X(SineEaseOut)    X(SineEaseInOut)           \
  X(StrongEaseIn)  X(StrongEaseOut)  X(StrongEaseInOut)
// clang-format on

#define QUILLMOOR_EASE_MEMBER(name) name,
enum class EaseStyle { Linear = 0, QUILLMOOR_EASE_STYLES(QUILLMOOR_EASE_MEMBER) };
#undef QUILLMOOR_EASE_MEMBER

enum class AxisConstraint { None = 0, X = 2, Y = 4, Z = 8, W = 16 };

// The value at time `t` of a change by `c` that starts at `b` and lasts for `d`.
struct ConcreteEaseMethods {
  static float LinearEaseNone(float t, float b, float c, float d);
#define QUILLMOOR_EASE_MEMBER(name) static float name(float t, float b, float c, float d);
  QUILLMOOR_EASE_STYLES(QUILLMOOR_EASE_MEMBER)
#undef QUILLMOOR_EASE_MEMBER

  // `s` is the overshoot.
  static float BackEaseInFull(float t, float b, float c, float d, float s);
  static float BackEaseOutFull(float t, float b, float c, float d, float s);
  static float BackEaseInOutFull(float t, float b, float c, float d, float s);

  // `a` is the amplitude and `p` the period; 0 asks for the usual one.
  static float ElasticEaseInFull(float t, float b, float c, float d, float a, float p);
  static float ElasticEaseOutFull(float t, float b, float c, float d, float a, float p);
  static float ElasticEaseInOutFull(float t, float b, float c, float d, float a, float p);
};

struct EaseMethods {
  // The same object at every call; an empty one for a value that is no style.
  static const Ease& GetEase(EaseStyle style);

  static const Ease& LinearEaseNone() { return GetEase(EaseStyle::Linear); }
#define QUILLMOOR_EASE_MEMBER(name) \
  static const Ease& name() { return GetEase(EaseStyle::name); }
  QUILLMOOR_EASE_STYLES(QUILLMOOR_EASE_MEMBER)
#undef QUILLMOOR_EASE_MEMBER

  static float EasedLerp(const Ease& ease, float from, float to, float t) { return ease(t, from, to - from, 1); }

  // Gives the curve's value at `current`, whatever the other arguments.
  static Ease FromAnimationCurve(render::Curve curve);

  // These two stretch a curve from (0, 0) to (1, 1), and read their third argument as the end value.
  static Ease FromScalingAnimationCurve(render::Curve curve);
  static Ease FromVerticalScalingAnimationCurve(render::Curve curve);

  static Ease CubicBezier(float p0, float p1, float p2, float p3);

  static glm::vec2 EaseVector2(const Ease& ease, glm::vec2 start, glm::vec2 end, float t, float dur);
  static glm::vec3 EaseVector3(const Ease& ease, glm::vec3 start, glm::vec3 end, float t, float dur);
  static glm::vec4 EaseVector4(const Ease& ease, glm::vec4 start, glm::vec4 end, float t, float dur);

  // Never overshoots.
  static glm::quat EaseQuaternion(const Ease& ease, glm::quat start, glm::quat end, float t, float dur);
};

}  // namespace quillmoor::accounts
