#pragma once

#include "quillmoor/platform/base/app_static.h"
#include "quillmoor/platform/entities/world.h"

namespace quillmoor::ecs {

// The base of the systems that schedule jobs: their jobs wait for the game's pre-dependency, and are complete at the
// end sync point of the same frame. Main thread only.
class QMSystemBase : public entities::System {
 public:
  // Replaces the job that every such system waits for from now on.
  static void SetPreDependency(entities::JobHandle dependency);

 protected:
  using System::System;

  // Schedules this frame's jobs after `dependency`, and leaves their handle in `Dependency`.
  virtual void OnChildUpdate(entities::JobHandle dependency) = 0;

  void OnUpdate() override;
  bool Exists(entities::Entity entity) const;

 private:
  static inline AppStatic<entities::JobHandle> _dependency;
};

}  // namespace quillmoor::ecs
