/*
 * Turns an animation library into one read-only table that animators share, and moves their clocks
 * along it each frame. `VALibraryBaker` publishes the table in `bakedLibrary`, and
 * `VAAnimatorBaker` copies that pointer into the entity, so a unit gets whatever was published at
 * the moment it was baked. `PlaybackJob` then reads the clip through the entity's own pointer,
 * which keeps the static out of the parallel work.
 */
#include "quillmoor/ecs/vertex_animation/animator.h"

#include <algorithm>
#include <cmath>

#include "quillmoor/platform/base/app_static.h"
#include "quillmoor/platform/base/error.h"

namespace quillmoor::ecs {
namespace {

AppStatic<std::shared_ptr<const VA_AnimationLibraryData>> bakedLibrary;

// Wraps with `floor`, so a negative time from a negative speed also lands in range: with a
// duration of 0.90625, 0.9375 becomes 0.03125 and -0.25 becomes 0.65625. The duration itself
// counts as within and stays. A duration of 0 must return before the division.
float KeepWithin(float time, float duration, bool loop) {
  if (time >= 0 && time <= duration) return time;
  if (duration <= 0) return 0;
  return loop ? time - std::floor(time / duration) * duration : std::clamp(time, 0.f, duration);
}

struct PlaybackJob {
  void operator()(VA_AnimatorComponent& animator, VA_AnimationDataComponent& data) const {
    const auto* const animation = VA_AnimatorSystemJob::CurrentAnimation(animator);
    if (!animation) return;
    const float time = animator.animationTime + Seconds * animation->frameTime * animator.speed;
    animator.animationTime = KeepWithin(time, animation->duration, animator.loop);
    VA_AnimatorSystemJob()(animator, data);
  }

  float Seconds;
};

}  // namespace

VertexAnimationPlaybackSystem::VertexAnimationPlaybackSystem()
    : QMSystemBase(entities::Placement().In<VertexAnimationSimulationGroup>()) {}

void VertexAnimationPlaybackSystem::OnChildUpdate(entities::JobHandle dependency) {
  Dependency = Entities().ScheduleParallel(PlaybackJob{Time().DeltaTime}, dependency);
}

std::shared_ptr<const VA_AnimationLibraryData> VALibraryBaker::animLibAssetRef() {
  return *bakedLibrary;
}

void VALibraryBaker::Bake(const Authoring& authoring, entities::Entity, entities::EntityManager&) const {
  if (VA_AnimationLibrary::Inited()) return;
  const auto& library = authoring.animationLibrary;
  if (!library) throw Error(ErrorKind::MissingArgument, authoring.Object().Name() + " has no animation library");
  library->Init();

  VA_AnimationLibraryData data{.animations = library->animationData};
  int start = 0;
  for (const auto& book : library->animationBooks) {
    // An empty book gets a start too, so that `bookId` stays an index into `animationBooks`.
    data.bookStartIndexArray.push_back(start);
    if (book) start += std::ssize(book->animations);
  }
  *bakedLibrary = std::make_shared<VA_AnimationLibraryData>(std::move(data));
}

void VAAnimatorBaker::Bake(const Authoring& authoring, entities::Entity entity,
                           entities::EntityManager& entities) const {
  entities.AddComponent(entity, VA_AnimatorComponent{.bookId = authoring.bookId,
                                                     .noCheck = authoring.noCheck,
                                                     .animationLibrary = VALibraryBaker::animLibAssetRef()});
  entities.AddComponent(entity, VA_AnimationDataComponent{});
}

}  // namespace quillmoor::ecs
