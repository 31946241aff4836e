/*
 * Places new windows under the SDK canvas, the parent they all share.
 */
#include "quillmoor/realname/ui/single_window.h"

#include "quillmoor/kit/windows/common_ui_utils.h"

namespace quillmoor::realname {

SceneObject& BuildWindow(const ui::WindowTemplate& windowTemplate) {
  return ui::Instantiate(windowTemplate, &kit::CommonUIUtils::GetSDKCanvas().Object());
}

}  // namespace quillmoor::realname
