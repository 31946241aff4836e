#include "quillmoor/kit/adaptation/screen_adapt_component.h"

#include "quillmoor/platform/render/transform.h"
#include "quillmoor/platform/ui/properties.h"

namespace quillmoor::kit {

void ScreenAdaptComponent::Expose(ui::Properties& properties) {
  properties.Add("scaleOfLandScape", scaleOfLandScape).Add("scaleOfPortrait", scaleOfPortrait);
}

// An orientation that is neither counts as portrait at the start, and as landscape after a turn.
void ScreenAdaptComponent::OnStart() {
  using enum quillmoor::ScreenOrientation;
  ApplyScale(_orientation == LandscapeLeft || _orientation == LandscapeRight ? scaleOfLandScape : scaleOfPortrait);
}

void ScreenAdaptComponent::OnUpdate() {
  using enum quillmoor::ScreenOrientation;
  const auto orientation = Screen::Orientation();
  if (std::exchange(_orientation, orientation) == orientation) return;
  onOrientationChange.Raise(orientation);
  ApplyScale(orientation == Portrait || orientation == PortraitUpsideDown ? scaleOfPortrait : scaleOfLandScape);
}

void ScreenAdaptComponent::ApplyScale(glm::vec3 scale) {
  _currentLocalScale = scale;
  if (auto* rect = Object().GetComponent<ui::RectTransform>()) {
    rect->LocalScale = scale;
  } else {
    Object().GetOrAddComponent<render::Transform>().Scale = scale;
  }
}

}  // namespace quillmoor::kit
