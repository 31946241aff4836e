#pragma once

#include <string>

#include "quillmoor/platform/base/color.h"
#include "quillmoor/platform/base/enum_names.h"
#include "quillmoor/platform/ui/widget.h"

namespace quillmoor::services {

BOOST_DEFINE_ENUM_CLASS(WebviewOrientation, None, Portrait, LandscapeLeft)
BOOST_DEFINE_ENUM_CLASS(GameOrientation, Portrait, PortraitAuto, LandscapeLeft, LandscapeAuto)

// How every web view is set up.
struct WebviewSetting {
  // Resolves host names through the public-DNS service.
  bool OpenPdns = true;
  bool IsFullScreen = true;
  // Only a full-screen view has a toolbar or an orientation of its own.
  bool IsShowToolBar = true;
  // Where any other view lies, unless it follows the reference rectangle.
  ui::Rect Frame;
  services::WebviewOrientation WebviewOrientation = WebviewOrientation::None;
  Weak<ui::RectTransform> ReferenceRectTransform;
  bool IsAllowInlinePlay = false;
  bool IsAutoPlay = false;
  bool IsUseWideViewPort = false;
  bool IsShowSpinnerWhileLoading = true;
  Color BackGroundColor = kWhite;
  bool IsCalloutEnabled = true;
  bool IsFade = false;
  // Appended to the browser's own, so it begins with a blank.
  std::string UserAgent;
};

// What one opening does differently.
struct OverrideWebviewSetting {
  bool OpenPdns = true;
  services::WebviewOrientation WebviewOrientation = WebviewOrientation::None;
  bool IsFade = false;
  bool IsShowToolBar = true;
};

}  // namespace quillmoor::services
