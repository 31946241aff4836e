#pragma once

#include <string>
#include <vector>

#include "quillmoor/platform/base/bitmap.h"
#include "quillmoor/platform/engine/device.h"
#include "quillmoor/platform/render/model.h"

namespace quillmoor::kit {

// Takes pictures of the scene's models, off screen. Main thread only.
class CameraCapturer {
 public:
  using Cameras = std::vector<const render::SceneCamera*>;

  // The cameras draw in turn onto a target of the rectangle's size; a transparent background lets the earlier ones
  // show. The opaque picture is read from the rectangle's corner on, and is black where nothing was drawn.
  static Bitmap CaptureCamera(const ScreenArea& rect, const Cameras& cameras);

  // Also writes the picture, unless it is empty, as a PNG file, where FileUtil allows that.
  static Bitmap CaptureCameraAndSave(const std::string& filePath, const ScreenArea& rect, const Cameras& cameras);
};

}  // namespace quillmoor::kit
