#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "quillmoor/platform/entities/baker.h"
#include "quillmoor/platform/json/fields.h"
#include "quillmoor/platform/render/curve.h"

// Program animations, short scale and rotation clips, on their way from a designer's curves through the library file
// to the samples that entities play. Main thread only, but a baked library never changes and any thread may read it.

namespace quillmoor::ecs {

enum class AnimationKey : std::int32_t { BORN = 0, CLICK_RESPONSE = 1, SHAKE = 2, END = 3 };

struct AnimationCurveWithType {
  enum class CurveType : std::int32_t { SCALE_X, SCALE_Y, SCALE_Z, ROTATION_X, ROTATION_Y, ROTATION_Z };

  CurveType type = CurveType::SCALE_X;
  std::optional<render::Curve> curve;  // over the time from 0 to 1; a rotation counts whole turns
};
constexpr auto JsonFields(Tag<AnimationCurveWithType>) {
  return Fields(Field("type", &AnimationCurveWithType::type), Field("curve", &AnimationCurveWithType::curve));
}

struct ProgramAnimationClip {
  static constexpr std::string_view kLengthHeader = "动画的长度n(s)";

  float length = 0;  // seconds
  AnimationKey key = AnimationKey::BORN;
  std::vector<AnimationCurveWithType> animationCurves;  // of two with one type, the later counts
};
constexpr auto JsonFields(Tag<ProgramAnimationClip>) {
  return Fields(Field("length", &ProgramAnimationClip::length), Field("key", &ProgramAnimationClip::key),
                Field("animationCurves", &ProgramAnimationClip::animationCurves));
}

// The root of the library file.
struct ProgramAnimationLibrarySerializable {
  std::vector<ProgramAnimationClip> _animationClips;
};
constexpr auto JsonFields(Tag<ProgramAnimationLibrarySerializable>) {
  return Fields(Field("_animationClips", &ProgramAnimationLibrarySerializable::_animationClips));
}

// The designers' tool, which holds the clips and saves them.
class ProgramAnimationMaker : public Component {
 public:
  using AnimationKey = ecs::AnimationKey;

  static constexpr int points_count = 100;
  static constexpr std::string_view kClipsHeader = "特别注意：所有的AnimationKey都必须有相应的配置，不可以有空的key";

  // The latest one created; null once that is destroyed.
  static ProgramAnimationMaker* instance();

  // A file in the app's content folder, unless another is assigned.
  static std::string& libraryPath();

  // Replaces the library file with these clips.
  void Bake() const;

  std::vector<ProgramAnimationClip> _animationClips;

 protected:
  void OnCreate() override;
};

// Sample i holds the curves' values at i / `points_count`. A key that the file does not give has no samples.
struct ProgramAnimationClipData {
  float len = 0;
  std::vector<glm::vec3> scaleCurveData;
  std::vector<glm::vec3> rotationCurveData;
};

struct ProgramAnimationLibrary {
  // Throws InvalidData for a curve entry without a curve, and for a key that is not below the number of clips.
  static ProgramAnimationLibrary Sample(const std::vector<ProgramAnimationClip>& clips);

  std::vector<ProgramAnimationClipData> programAnimationClipData;  // by key
};

struct ProgramAnimationComponentData {
  std::shared_ptr<const ProgramAnimationLibrary> reference;
  AnimationKey animationKey = AnimationKey::BORN;
  float currentAnimationTime = -1;  // seconds into the clip; negative while idle
  float delayLeft = -1;             // seconds until the clip starts
  float defaultScale = 1;
  glm::vec3 defaultRotation{0};     // Euler degrees
  bool playingIndependent = false;  // of the time scale
};

class ProgramAnimationComponentAuthoring : public Component {
 public:
  float defaultScale = 1;
  glm::vec3 defaultEuler{0};
};

// The first bake that succeeds in reading the library file builds the library that all later ones share.
class ProgramAnimationBaker : public entities::Baker<ProgramAnimationComponentAuthoring> {
 public:
  // Null until then.
  static std::shared_ptr<const ProgramAnimationLibrary> programAnimationAssetReference();

  void Bake(const Authoring& authoring, entities::Entity entity, entities::EntityManager& entities) const override;
};

}  // namespace quillmoor::ecs
