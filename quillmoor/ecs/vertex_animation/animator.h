#pragma once

#include <memory>
#include <string_view>

#include <glm/vec4.hpp>

#include "quillmoor/ecs/sync/system_base.h"
#include "quillmoor/ecs/vertex_animation/animation_library.h"
#include "quillmoor/platform/entities/baker.h"

// Vertex animation on entities: what the game sets, and what the vertex shader gets. All but the job is for the main
// thread.

namespace quillmoor::ecs {

// The game's to drive.
struct VA_AnimatorComponent {
  int bookId = 0;               // negative: not animated
  int animationIndex = 0;       // within the book
  int animationIndexNext = -1;  // within the whole library; -1 for none
  int defaultIndex = 0;         // the animation to return to
  bool noCheck = false;         // the animation may be switched without the usual wait
  float speed = 1;
  float animationTime = 0;
  float lastChangeAnimationTime = 0;
  bool loop = true;
  std::shared_ptr<const VA_AnimationLibraryData> animationLibrary;
};

// A material property with a value for each instance.
struct VA_AnimationDataComponent {
  static constexpr std::string_view kProperty = "_AnimationData";

  glm::vec4 Value{0};  // the time and the map slice of this frame, then those of the next
};

// Derives the shader's value from the animator, and leaves it alone where the animator names no animation. The game
// schedules it once a frame.
struct VA_AnimatorSystemJob {
  void operator()(const VA_AnimatorComponent& animator, VA_AnimationDataComponent& data) const {
    const auto* const current = CurrentAnimation(animator);
    if (!current) return;
    const auto* const next =
        animator.animationIndexNext < 0 ? current : Find(*animator.animationLibrary, animator.animationIndexNext);
    if (!next) return;

    float nextTime = animator.animationTime + 1.f / next->maxFrames;
    if (nextTime > next->duration) nextTime = animator.loop ? nextTime - next->duration : next->duration;
    data.Value = glm::vec4(animator.animationTime, current->animationMapIndex, nextTime, next->animationMapIndex);
  }

  static const VA_AnimationData* CurrentAnimation(const VA_AnimatorComponent& animator) {
    const auto* const library = animator.animationLibrary.get();
    if (!library || static_cast<std::size_t>(animator.bookId) >= library->bookStartIndexArray.size()) return nullptr;
    return Find(*library, std::int64_t{library->bookStartIndexArray[animator.bookId]} + animator.animationIndex);
  }

 private:
  static const VA_AnimationData* Find(const VA_AnimationLibraryData& library, std::int64_t index) {
    if (index < 0 || index >= std::ssize(library.animations)) return nullptr;
    return library.animations[index].maxFrames > 0 ? &library.animations[index] : nullptr;
  }
};

// For the game's systems that drive the animators.
class VertexAnimationSimulationGroup : public entities::SystemGroup {};

// The least such system, for a game that brings none of its own: advances each animator's time, wrapping or holding it
// at the last frame, and runs `VA_AnimatorSystemJob`.
class VertexAnimationPlaybackSystem : public QMSystemBase {
 public:
  VertexAnimationPlaybackSystem();

 protected:
  void OnChildUpdate(entities::JobHandle dependency) override;
};

class VALibraryComponentAuthoring : public Component {
 public:
  std::shared_ptr<VA_AnimationLibrary> animationLibrary;
};

// Bakes a library only if none has been initialised yet in this run of the app.
class VALibraryBaker : public entities::Baker<VALibraryComponentAuthoring> {
 public:
  // Null until then.
  static std::shared_ptr<const VA_AnimationLibraryData> animLibAssetRef();

  void Bake(const Authoring& authoring, entities::Entity, entities::EntityManager&) const override;
};

class VA_AnimatorComponentAuthoring : public Component {
 public:
  int bookId = 0;
  bool noCheck = false;
};

// An animator that is baked before the library never plays.
class VAAnimatorBaker : public entities::Baker<VA_AnimatorComponentAuthoring> {
 public:
  void Bake(const Authoring& authoring, entities::Entity entity, entities::EntityManager& entities) const override;
};

}  // namespace quillmoor::ecs
