#pragma once

#include <string>
#include <vector>

#include "quillmoor/accounts/sdk/hooks/common_ui_util.h"

namespace quillmoor::test {

// Notes what the window hooks are asked to show, in place of the windows or beside them, until the app restarts.
class UiRecorder {
 public:
  struct Dialog {
    std::string Title;
    std::string Content;
    accounts::DialogButton Confirm;
    accounts::DialogButton Cancel;
    accounts::DialogOption Option = accounts::DialogOption::Both;
  };

  UiRecorder();
  UiRecorder(const UiRecorder&) = delete;

  std::vector<std::string> Toasts;
  std::vector<Dialog> Dialogs;
  std::vector<std::string> OpenedUrls;
  // The seconds of the loading window that was last shown; 0 once it is hidden.
  float Loading = 0;

 private:
  std::vector<Subscription> _hooks;
};

}  // namespace quillmoor::test
