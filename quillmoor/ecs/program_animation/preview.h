#pragma once

#include "quillmoor/ecs/program_animation/library.h"
#include "quillmoor/platform/entities/system.h"

// A designers' aid: the W key plays the clip of every tagged entity. Main thread only.

namespace quillmoor::ecs {

struct ProgramAnimationTestData {
  AnimationKey key = AnimationKey::BORN;
};

class ProgramAnimationTestAuthoring : public Component {
 public:
  AnimationKey key = AnimationKey::BORN;
};

class ProgramAnimationTestBaker : public entities::Baker<ProgramAnimationTestAuthoring> {
 public:
  void Bake(const Authoring& authoring, entities::Entity entity, entities::EntityManager& entities) const override;
};

class ProgramAnimationTestSystem : public entities::System {
 public:
  struct PlayingCommand {
    glm::vec3 position{0};
    AnimationKey animationKey = AnimationKey::BORN;
  };

  ProgramAnimationTestSystem();

 protected:
  void OnUpdate() override;

 private:
  // At most 100.
  std::vector<PlayingCommand> CollectCommands();
};

}  // namespace quillmoor::ecs
