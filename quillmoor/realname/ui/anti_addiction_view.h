#pragma once

#include <string>

#include "quillmoor/realname/ui/single_window.h"

namespace quillmoor::realname {

// The anti-addiction notice. Main thread only.
class AntiAddictionView final : public SingleWindow<AntiAddictionView> {
 public:
  static constexpr std::string_view CustomPrefabPath = "Prefabs/AntiAddictionView";
  static constexpr std::string_view FallbackPrefabPath = "Fallback/Prefabs/AntiAddictionView";

  // With `justNotice` it can be acknowledged; otherwise it offers the ways out that the configuration allows, which
  // may be none.
  static AntiAddictionView& Show(const std::string& text, bool justNotice);
  static void DoDestroy();

  void RefreshDesc(const std::string& text) { _descText->SetText(text); }
  bool OnBack() override;

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override { _languageChanges.Reset(); }

 private:
  void RefreshView();

  Weak<ui::Label> _descText;
  Weak<ui::Button> _quitButton;
  Weak<ui::Button> _logoutButton;
  Weak<ui::Button> _confirmButton;
  bool _justShowNotice = false;
  Subscription _languageChanges;
};

}  // namespace quillmoor::realname
