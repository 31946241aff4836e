#pragma once

#include "quillmoor/realname/ui/single_window.h"

namespace quillmoor::realname {

// Explains real-name verification, whenever the game wants to. It raises no events. Main thread only.
class RealNameGuideView final : public SingleWindow<RealNameGuideView> {
 public:
  // The template carries this component, and has no fallback.
  static ui::WindowTemplate GetPrefab();

  static RealNameGuideView& Show() { return Open(); }

  // The whole window, not only this component.
  void Destroy();
  bool OnBack() override;

 protected:
  void OnCreate() override;
};

}  // namespace quillmoor::realname
