/*
 * Assembles the systems of a world and the list of bakers. Creating the sync points also makes
 * them the current instances, so those of a world set up later take over.
 */
#include "quillmoor/ecs/setup.h"

#include "quillmoor/ecs/program_animation/playback.h"
#include "quillmoor/ecs/program_animation/preview.h"
#include "quillmoor/ecs/scale/ecs_scale.h"
#include "quillmoor/ecs/sync/sync_points.h"
#include "quillmoor/ecs/vertex_animation/animator.h"

namespace quillmoor::ecs {

void CreateSystems(entities::World& world) {
  // The end sync point has to exist before the first update of any `QMSystemBase`, which throws
  // when it finds none.
  world.GetOrCreate<StartSyncPointSystem>();
  world.GetOrCreate<EndSyncPointSystem>();
  world.GetOrCreate<VertexAnimationSimulationGroup>();
  world.GetOrCreate<ProgramAnimationPlaySystem>();
  world.GetOrCreate<ProgramAnimationSystem>();
  world.GetOrCreate<ProgramAnimationTestSystem>();
  world.GetOrCreate<EcsScaleSystem>();
}

entities::Bakers CreateBakers() {
  // A program animation's rest scale replaces the bare zero scale, and animators need the library.
  return entities::Bakers()
      .Add<EcsScaleBaker>()
      .Add<ProgramAnimationBaker>()
      .Add<ProgramAnimationTestBaker>()
      .Add<VALibraryBaker>()
      .Add<VAAnimatorBaker>();
}

}  // namespace quillmoor::ecs
