/*
 * Times an animation step for 100,000 entities, done once by a plain loop over arrays and once by
 * the systems of an ECS world. The entity crowd starts from the plain crowd's components, so both
 * advance the same state by the same frame length. One measurement sets the world on one worker
 * against the loop and then compares the last entity's results; another sets eight workers against
 * one, and a third counts allocations in steady frames.
 */
#include <cmath>
#include <vector>

#include "bench/harness.h"
#include "quillmoor/ecs/program_animation/library.h"
#include "quillmoor/ecs/scale/ecs_scale.h"
#include "quillmoor/ecs/setup.h"
#include "quillmoor/ecs/vertex_animation/animator.h"
#include "quillmoor/platform/base/error.h"
#include "quillmoor/platform/entities/transforms.h"

namespace quillmoor::bench {
namespace {

using namespace ecs;
using entities::LocalToWorld;
using entities::LocalTransform;

constexpr int kEntities = 100'000;
constexpr int kFrames = 30;
constexpr int kRounds = 15;
constexpr float kFrameSeconds = 1 / 60.f;

// Longer than all the rounds together, so that every entity plays throughout.
ProgramAnimationLibrary MakeClips() {
  using enum AnimationCurveWithType::CurveType;
  const auto rise = render::Curve::Linear(0, 0.1f, 1, 0.9f);
  return ProgramAnimationLibrary::Sample(
      {{60, AnimationKey::BORN, {{SCALE_Y, rise}, {ROTATION_X, rise}, {ROTATION_Y, rise}, {ROTATION_Z, rise}}}});
}

// The floor: the components in plain arrays, and one loop over them.
struct PlainCrowd {
  PlainCrowd() {
    const auto clips = std::make_shared<ProgramAnimationLibrary>(MakeClips());
    const auto books = std::make_shared<VA_AnimationLibraryData>(
        VA_AnimationLibraryData{{{{}, 30, 32, 30, 0, 0}, {{}, 20, 32, 30, 1, 0}}, {0}});
    for (int index = 0; index < kEntities; ++index) {
      Transforms.push_back({.Position = {index % 316, 0, index / 316}});
      // Starts are spread from 0 to 29.97 seconds. Fifteen rounds of 30 frames add 7.5 seconds, so
      // the latest entity reaches 37.47, well short of the clip's 60.
      Animations.push_back({.reference = clips, .currentAnimationTime = index % 1000 * 0.03f});
      Animators.push_back({.animationIndex = index % 2, .animationLibrary = books});
    }
  }

  void Frame() {
    for (int index = 0; index < kEntities; ++index) {
      Values[index] = StepAnimator(Animators[index]);
      // Comes before the matrix is built, because it writes the rotation that ToMatrix reads.
      Scales[index] = StepClip(Animations[index], Transforms[index]);
      Matrices[index] = Rescale(Transforms[index].ToMatrix(), Scales[index]);
    }
  }

  static glm::vec4 StepAnimator(VA_AnimatorComponent& animator) {
    const auto& library = *animator.animationLibrary;
    const auto& clip = library.animations[library.bookStartIndexArray[animator.bookId] + animator.animationIndex];
    float& time = animator.animationTime;
    time += kFrameSeconds * clip.frameTime * animator.speed;
    // One subtraction wraps the time only while a step is shorter than the clip. With a duration
    // of 1, a time of 1.02 becomes 0.02, and the look-ahead below wraps the same way.
    if (time > clip.duration) time -= clip.duration;
    const float next = time + 1.f / clip.maxFrames;
    return {time, clip.animationMapIndex, next > clip.duration ? next - clip.duration : next, clip.animationMapIndex};
  }

  static glm::vec3 StepClip(ProgramAnimationComponentData& animation, LocalTransform& transform) {
    const auto& clip = animation.reference->programAnimationClipData[static_cast<int>(animation.animationKey)];
    // Turns the time into a position among the samples: 2.25 takes sample 2 and blends in a
    // quarter of sample 3. Nothing here wraps or clamps it, so the time has to stay below the
    // clip's length. Both blends use the position from before the time advances.
    const float point = animation.currentAnimationTime / clip.len * ProgramAnimationMaker::points_count;
    const int before = static_cast<int>(point);
    const auto blend = [&](const auto& samples) {
      return glm::mix(samples[before], samples[before + 1], point - before);
    };
    transform.Rotation = entities::EulerRotation(animation.defaultRotation + blend(clip.rotationCurveData) * 360.f);
    animation.currentAnimationTime += kFrameSeconds;
    return blend(clip.scaleCurveData) * animation.defaultScale;
  }

  static glm::mat4 Rescale(glm::mat4 matrix, glm::vec3 scale) {
    // Gives each basis column the wanted length and leaves the translation alone. A column of
    // length 2 with a scale of 3 is multiplied by 1.5; a column of length zero has no direction to
    // keep.
    for (int axis = 0; axis < 3; ++axis) matrix[axis] *= scale[axis] / glm::length(glm::vec3(matrix[axis]));
    return matrix;
  }

  std::vector<LocalTransform> Transforms;
  std::vector<ProgramAnimationComponentData> Animations;
  std::vector<VA_AnimatorComponent> Animators;
  std::vector<glm::vec3> Scales = std::vector<glm::vec3>(kEntities);
  std::vector<glm::mat4> Matrices = std::vector<glm::mat4>(kEntities);
  std::vector<glm::vec4> Values = std::vector<glm::vec4>(kEntities);
};

class EntityCrowd {
 public:
  explicit EntityCrowd(const PlainCrowd& start) {
    CreateSystems(_world);
    _world.GetOrCreate<VertexAnimationPlaybackSystem>();
    for (int index = 0; index < kEntities; ++index) {
      // Ends as the entity made from the highest index, which matches the back of the plain
      // arrays.
      _last = _world.Entities().CreateEntity(start.Transforms[index], start.Animations[index], start.Animators[index],
                                             EcsScale{}, LocalToWorld{}, VA_AnimationDataComponent{});
    }
  }

  void Frame() {
    _world.Update({kFrameSeconds, kFrameSeconds});
    _world.Entities().CompleteAllJobs();
  }

  void RequireSameResults(const PlainCrowd& plain) {
    auto& entities = _world.Entities();
    const auto difference = entities.GetComponent<LocalToWorld>(_last).Value - plain.Matrices.back();
    const auto value = entities.GetComponent<VA_AnimationDataComponent>(_last).Value;
    // Written as a negated comparison so that NaN fails too: a NaN is never less than the
    // tolerance, and the check then throws.
    if (!(glm::length(difference * glm::vec4(1)) + glm::distance(value, plain.Values.back()) < 1e-3f)) {
      throw Error(ErrorKind::General, "The entities and the plain loop disagree");
    }
  }

 private:
  entities::World _world;
  entities::Entity _last;
};

template <class Crowd>
double SecondsPerFrame(Crowd& crowd) {
  return SecondsOf([&] {
           for (int frame = 0; frame < kFrames; ++frame) crowd.Frame();
         }) /
         kFrames;
}

Contender OnWorkers(std::string_view name, unsigned workers, EntityCrowd& crowd) {
  return {name, [workers, &crowd] {
            entities::SetJobWorkerCount(workers);
            return SecondsPerFrame(crowd);
          }};
}

Measurement Frame() {
  PlainCrowd plain;
  EntityCrowd crowd(plain);
  const auto ratio =
      Ratio(OnWorkers("1 worker", 1, crowd), {"plain loop", [&] { return SecondsPerFrame(plain); }}, kRounds);
  // Holds only if both crowds have run equally many frames, since each frame moves the state on.
  crowd.RequireSameResults(plain);
  return ratio;
}

Measurement Parallel() {
  // Both contenders advance this one crowd, so two times 450 frames add 15 seconds; the latest
  // start then reaches 44.97, still inside the clip.
  EntityCrowd crowd{PlainCrowd()};
  return Ratio(OnWorkers("8 workers", 8, crowd), OnWorkers("1 worker", 1, crowd), kRounds);
}

Measurement Allocations() {
  EntityCrowd crowd{PlainCrowd()};
  // Thirty uncounted frames first, so that what is allocated on first use stays out of the figure.
  SecondsPerFrame(crowd);
  const auto allocations = AllocationsOf([&] {
    for (int frame = 0; frame < 100; ++frame) crowd.Frame();
  });
  return {static_cast<double>(allocations), "in 100 steady frames"};
}

}  // namespace
}  // namespace quillmoor::bench

int main(int argc, char** argv) {
  using namespace quillmoor::bench;
  return RunRows(argc, argv,
                 {{"animation_frame", 1.15, Frame},
                  {"animation_parallel", 0.3, Parallel},
                  {"animation_allocations", 0, Allocations}});
}
