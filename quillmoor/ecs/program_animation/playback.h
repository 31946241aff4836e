#pragma once

#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>

#include "quillmoor/ecs/program_animation/library.h"
#include "quillmoor/ecs/sync/system_base.h"
#include "quillmoor/platform/base/mutex.h"

// Plays program animations on whatever stands on a cell of the ground grid. An entity's cell is the x and z of its
// local position, each raised by a half and cut toward zero. Main thread only.

namespace quillmoor::ecs {

struct ProgramAnimationCommandBufferElement {
  AnimationKey animationKey = AnimationKey::BORN;
  glm::ivec2 index{0};
  float delay = 0;
  bool independent = false;
};

// Tags of the entity that holds the commands.
struct ProgramAnimationCommandData {};
struct DontDestroyWhenQuit {};

class ProgramAnimationSystemGroup : public entities::SystemGroup {
 public:
  ProgramAnimationSystemGroup();
};

// Starts clips on command.
class ProgramAnimationPlaySystem : public QMSystemBase {
 public:
  ProgramAnimationPlaySystem();

  // The latest one created; null once that is destroyed.
  static ProgramAnimationPlaySystem* instance();

  // In the next update, starts the clip on every animated entity of the cell; while there is none, the command waits
  // for the first to arrive. A later command for the cell replaces it. Cells are distinct from 0 to 999. `delay` is in
  // seconds, and an `independent` clip ignores the time scale. Does nothing while there is no `instance`.
  static void PlayAnimationAt(AnimationKey key, glm::ivec2 index, float delay, bool independent);

 protected:
  void OnCreate() override;
  void OnStartRunning() override;
  void OnChildUpdate(entities::JobHandle dependency) override;
  void OnStopRunning() override;
  void OnDestroy() override;

 private:
  using Command = ProgramAnimationCommandBufferElement;
  struct StartJob;

  entities::DynamicBuffer<Command>* CommandBuffer() const;
  void TakeCommands();
  void RemoveStartedCommands();

  entities::Entity _programAnimationCommandEntity;
  // By cell key. Only a cell's latest command can ever start, so it is the only one kept.
  std::unordered_map<int, Command> _commandMultiHashMap;
  Guarded<std::vector<int>> _removingQueue;
};

// Advances the clips, and restores the rest pose when one ends or has nothing to show.
class ProgramAnimationSystem : public QMSystemBase {
 public:
  ProgramAnimationSystem();

 protected:
  void OnCreate() override;
  void OnChildUpdate(entities::JobHandle dependency) override;
};

}  // namespace quillmoor::ecs
