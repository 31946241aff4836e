#include "quillmoor/platform/ui/web_view.h"

#include "quillmoor/platform/base/app_static.h"

namespace quillmoor::ui {

std::shared_ptr<WebBrowser>& WebBrowser::Installed() {
  static AppStatic<std::shared_ptr<WebBrowser>> browser;
  return *browser;
}

}  // namespace quillmoor::ui
