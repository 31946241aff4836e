#pragma once

#include "quillmoor/platform/base/action.h"
#include "quillmoor/platform/engine/component.h"

namespace quillmoor::kit {

// Moves work from any thread onto the main thread. The queue belongs to the app, so work outlives the component that
// drains it; the hub carries that component.
class QuillmoorMainThreadDispatcher : public Component {
 public:
  // Any thread. The action runs in the next frame, in the order queued. What it throws is logged.
  static void ExecuteUpdate(Action action);

 protected:
  void OnUpdate() override;
};

}  // namespace quillmoor::kit
