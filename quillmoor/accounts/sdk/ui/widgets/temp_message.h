#pragma once

#include <string>

#include "quillmoor/platform/async/task.h"
#include "quillmoor/platform/ui/label.h"

namespace quillmoor::accounts {

// A toast: it slides in from where its template puts it, stays, slides out and destroys itself. Main thread only.
class UITempMsg final : public ui::Widget {
 public:
  Weak<ui::Label> text;

  // It stays for `seconds` of real time, on top of the earlier ones.
  static void ShowTmpMsg(SceneObject* canvas, std::string msg, float seconds);

  void Expose(ui::Properties& properties) override;

 private:
  Task<> Present(float seconds);
  Task<> SlideTo(float height);
};

}  // namespace quillmoor::accounts
