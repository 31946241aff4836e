/*
 * Keeps the one browser that the host installs and shares it with whoever asks.
 */
#include "quillmoor/platform/ui/web_view.h"

#include "quillmoor/platform/base/app_static.h"

namespace quillmoor::ui {

namespace {

AppStatic<std::shared_ptr<WebBrowser>> installed;

}  // namespace

void WebBrowser::Install(std::shared_ptr<WebBrowser> browser) {
  *installed = std::move(browser);
}

// A caller's pointer keeps its browser alive even after another is installed.
std::shared_ptr<WebBrowser> WebBrowser::Installed() {
  return *installed;
}

}  // namespace quillmoor::ui
