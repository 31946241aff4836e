#pragma once

#include "quillmoor/accounts/sdk/ui/views/form_view.h"

namespace quillmoor::accounts {

// Explains the account and its cloud saves. A distro without password login also links to the studio's page about them.
// Main thread only.
class CloudSaveInfoView final : public FormView {
 public:
  void ShowView(const ViewArguments& objects = {}) override;

  // Sets the explanation in the current language.
  void SolveCnText();

 protected:
  void InitView() override;
};

}  // namespace quillmoor::accounts
