/*
 * When W goes down, gathers up to 100 tagged entities and asks the play system to start each one's
 * key on the cell where it stands, without delay and under the time scale. Commands name cells,
 * not entities: of two tags on one cell the later command wins, and untagged animated entities
 * standing there play too.
 */
#include "quillmoor/ecs/program_animation/preview.h"

#include "quillmoor/ecs/program_animation/grid.h"
#include "quillmoor/ecs/program_animation/playback.h"
#include "quillmoor/platform/engine/keyboard.h"
#include "quillmoor/platform/entities/transforms.h"

namespace quillmoor::ecs {
namespace {

constexpr std::size_t kMaxCommands = 100;

}  // namespace

void ProgramAnimationTestBaker::Bake(const Authoring& authoring, entities::Entity entity,
                                     entities::EntityManager& entities) const {
  entities.AddComponent(entity, ProgramAnimationTestData{authoring.key});
}

ProgramAnimationTestSystem::ProgramAnimationTestSystem()
    : System(entities::Placement().In<ProgramAnimationSystemGroup>()) {}

void ProgramAnimationTestSystem::OnUpdate() {
  if (!Keyboard::AnyKeyHeld() || !Keyboard::WentDown('W')) return;
  for (const auto& [position, key] : CollectCommands()) {
    const glm::ivec2 cell(ToCell(std::nearbyint(position.x)), ToCell(std::nearbyint(position.z)));
    ProgramAnimationPlaySystem::PlayAnimationAt(key, cell, 0, false);
  }
}

std::vector<ProgramAnimationTestSystem::PlayingCommand> ProgramAnimationTestSystem::CollectCommands() {
  std::vector<PlayingCommand> commands;
  Entities().ForEach([&](const entities::LocalTransform& transform, const ProgramAnimationTestData& tag) {
    // Entities past the hundredth are still visited, but leave no command.
    if (commands.size() < kMaxCommands) commands.push_back({transform.Position, tag.key});
  });
  return commands;
}

}  // namespace quillmoor::ecs
