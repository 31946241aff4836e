#include "quillmoor/ecs/program_animation/playback.h"

#include <cmath>

#include "quillmoor/ecs/program_animation/grid.h"
#include "quillmoor/ecs/scale/ecs_scale.h"
#include "quillmoor/ecs/sync/sync_points.h"
#include "quillmoor/ecs/vertex_animation/animator.h"
#include "quillmoor/platform/base/app_static.h"
#include "quillmoor/platform/entities/transforms.h"

namespace quillmoor::ecs {
namespace {

using entities::JobHandle;
using entities::LocalTransform;
using entities::Placement;

constexpr std::size_t kInitialCommandCapacity = 400;
constexpr int kPoints = ProgramAnimationMaker::points_count;

AppStatic<ProgramAnimationPlaySystem*> playSystem;

struct AnimationJob {
  void operator()(ProgramAnimationComponentData& animation, LocalTransform& transform, EcsScale& scale) const {
    const float elapsed = animation.playingIndependent ? Time.UnscaledDeltaTime : Time.DeltaTime;
    if (animation.delayLeft > 0) {
      animation.delayLeft -= elapsed;
      if (animation.delayLeft <= 0) animation.currentAnimationTime = 0;
      return;
    }
    const auto* const clip = PlayingClip(animation);
    if (!clip) return;

    const float point = animation.currentAnimationTime / clip->len * kPoints;
    if (!HasSamples(*clip) || !(point <= kPoints - 1)) return Rest(animation, transform, scale);
    scale.value = Blend(clip->scaleCurveData, point) * animation.defaultScale;
    transform.Rotation =
        entities::EulerRotation(animation.defaultRotation + Blend(clip->rotationCurveData, point) * 360.f);
    animation.currentAnimationTime += elapsed;
  }

  static const ProgramAnimationClipData* PlayingClip(const ProgramAnimationComponentData& animation) {
    if (animation.currentAnimationTime < 0 || !animation.reference) return nullptr;
    const auto& clips = animation.reference->programAnimationClipData;
    const auto key = static_cast<std::size_t>(animation.animationKey);
    return key < clips.size() ? &clips[key] : nullptr;
  }

  static bool HasSamples(const ProgramAnimationClipData& clip) {
    return clip.len > 0 && clip.scaleCurveData.size() >= kPoints && clip.rotationCurveData.size() >= kPoints;
  }

  static glm::vec3 Blend(const std::vector<glm::vec3>& samples, float point) {
    const int before = static_cast<int>(point);
    const float share = point - before;
    return samples[before] * (1 - share) + samples[before + (share > 0)] * share;
  }

  static void Rest(ProgramAnimationComponentData& animation, LocalTransform& transform, EcsScale& scale) {
    animation.currentAnimationTime = -1;
    transform.Scale = animation.defaultScale;
    transform.Rotation = entities::EulerRotation(animation.defaultRotation);
    scale.value = glm::vec3(animation.defaultScale);
  }

  entities::FrameTime Time;
};

}  // namespace

struct ProgramAnimationPlaySystem::StartJob {
  void operator()(const LocalTransform& transform, ProgramAnimationComponentData& animation) const {
    const int key = CellKey({ToCell(transform.Position.x + 0.5f), ToCell(transform.Position.z + 0.5f)});
    const auto found = Commands->find(key);
    if (found == Commands->end()) return;
    animation.animationKey = found->second.animationKey;
    animation.currentAnimationTime = 0;
    animation.delayLeft = found->second.delay;
    animation.playingIndependent = found->second.independent;
    Started->With([key](auto& keys) { keys.push_back(key); });
  }

  const std::unordered_map<int, Command>* Commands;
  Guarded<std::vector<int>>* Started;
};

ProgramAnimationSystemGroup::ProgramAnimationSystemGroup()
    : SystemGroup(Placement().After<VertexAnimationSimulationGroup>().Before<entities::TransformSystemGroup>()) {}

ProgramAnimationPlaySystem::ProgramAnimationPlaySystem()
    : QMSystemBase(Placement().In<ProgramAnimationSystemGroup>().Before<ProgramAnimationSystem>()) {}

ProgramAnimationPlaySystem* ProgramAnimationPlaySystem::instance() {
  return *playSystem;
}

void ProgramAnimationPlaySystem::PlayAnimationAt(AnimationKey key, glm::ivec2 index, float delay, bool independent) {
  if (auto* const buffer = instance() ? instance()->CommandBuffer() : nullptr) {
    buffer->push_back({key, index, delay, independent});
  }
}

entities::DynamicBuffer<ProgramAnimationCommandBufferElement>* ProgramAnimationPlaySystem::CommandBuffer() const {
  return Entities().FindComponent<entities::DynamicBuffer<Command>>(_programAnimationCommandEntity);
}

void ProgramAnimationPlaySystem::OnCreate() {
  *playSystem = this;
  _programAnimationCommandEntity =
      Entities().CreateEntity(ProgramAnimationCommandData{}, DontDestroyWhenQuit{}, entities::DynamicBuffer<Command>{});
  _commandMultiHashMap.reserve(kInitialCommandCapacity);
  RequireForUpdate<LocalTransform, ProgramAnimationComponentData>();
}

void ProgramAnimationPlaySystem::OnStartRunning() {
  // The work holds a bare `this`. That is safe only because OnStopRunning takes the work back and the world stops every
  // system before it destroys any: the end sync point can never run it once this system is gone.
  const auto removal = std::make_shared<WorkInfo>(WorkInfo{.WorkCallback = [this] { RemoveStartedCommands(); }});
  GetWorld().GetOrCreate<EndSyncPointSystem>().AddSyncPointWork(removal, *this);
}

void ProgramAnimationPlaySystem::OnChildUpdate(JobHandle dependency) {
  // Normally the sync point has done this, but another system's work may have failed before it came to ours.
  RemoveStartedCommands();
  TakeCommands();
  if (_commandMultiHashMap.empty()) return;
  Dependency = Entities().ScheduleParallel(StartJob{&_commandMultiHashMap, &_removingQueue}, dependency);
}

void ProgramAnimationPlaySystem::TakeCommands() {
  auto* const buffer = CommandBuffer();
  if (!buffer) return;
  for (const auto& command : *buffer) _commandMultiHashMap.insert_or_assign(CellKey(command.index), command);
  buffer->clear();
}

void ProgramAnimationPlaySystem::RemoveStartedCommands() {
  Dependency.Complete();
  _removingQueue.With([this](auto& keys) {
    for (const int key : keys) _commandMultiHashMap.erase(key);
    keys.clear();
  });
}

void ProgramAnimationPlaySystem::OnStopRunning() {
  GetWorld().GetOrCreate<EndSyncPointSystem>().RemoveSyncPointWork(*this);
  RemoveStartedCommands();
  _removingQueue.Set({});
}

void ProgramAnimationPlaySystem::OnDestroy() {
  if (*playSystem == this) *playSystem = nullptr;
}

ProgramAnimationSystem::ProgramAnimationSystem() : QMSystemBase(Placement().In<ProgramAnimationSystemGroup>()) {}

void ProgramAnimationSystem::OnCreate() {
  RequireForUpdate<ProgramAnimationComponentData, LocalTransform, EcsScale>();
}

void ProgramAnimationSystem::OnChildUpdate(JobHandle dependency) {
  Dependency = Entities().ScheduleParallel(AnimationJob{Time()}, dependency);
}

}  // namespace quillmoor::ecs
