#pragma once

#include <glm/vec3.hpp>

#include "quillmoor/platform/base/event.h"
#include "quillmoor/platform/engine/device.h"
#include "quillmoor/platform/ui/widget.h"

namespace quillmoor::kit {

// Scales its object by the device's orientation. It needs no manager. Main thread only.
class ScreenAdaptComponent final : public ui::Widget {
 public:
  glm::vec3 scaleOfLandScape{1, 1, 1};
  glm::vec3 scaleOfPortrait{1, 1, 1};

  // Raised before the scale changes.
  Event<quillmoor::ScreenOrientation> onOrientationChange;

  // The last one that it saw.
  quillmoor::ScreenOrientation ScreenOrientation() const { return _orientation; }
  glm::vec3 currentLocalScale() const { return _currentLocalScale; }

  void Expose(ui::Properties& properties) override;

 protected:
  void OnCreate() override { _orientation = Screen::Orientation(); }
  void OnStart() override;
  void OnUpdate() override;

 private:
  void ApplyScale(glm::vec3 scale);

  quillmoor::ScreenOrientation _orientation = ScreenOrientation::LandscapeLeft;
  glm::vec3 _currentLocalScale{1, 1, 1};
};

}  // namespace quillmoor::kit
