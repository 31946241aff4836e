/*
 * Holds the app's graphics device and rendering settings, and gives devices a default 8-bit
 * readback built on their own `ReadPixels`.
 */
#include "quillmoor/platform/render/device.h"

#include <algorithm>

#include <glm/common.hpp>
#include <glm/gtc/color_space.hpp>

#include "quillmoor/platform/base/app_static.h"
#include "quillmoor/platform/base/error.h"

namespace quillmoor::render {
namespace {

AppStatic<std::shared_ptr<GraphicsDevice>> currentDevice;
AppStatic<GraphicsSettings> settings;

}  // namespace

Bitmap GraphicsDevice::ReadBitmap(const Texture& texture, int slice) {
  Bitmap picture(texture.Width(), texture.Height());
  // Writes one pixel for each color that `ReadPixels` returns, so a device must return no more of
  // them than the picture holds.
  std::ranges::transform(ReadPixels(texture, slice), picture.Pixels().begin(),
                         [](const glm::vec4& color) { return Pixel::From({color.r, color.g, color.b, color.a}); });
  return picture;
}

void InstallDevice(std::shared_ptr<GraphicsDevice> device) {
  *currentDevice = std::move(device);
}

GraphicsDevice& CurrentDevice() {
  // Also reached when `InstallDevice` was given null, as the check is on the pointer held.
  if (!*currentDevice) throw Error(ErrorKind::InvalidOperation, "There is no graphics device");
  return **currentDevice;
}

GraphicsSettings& Settings() {
  return *settings;
}

glm::vec4 GammaToLinear(const glm::vec4& color) {
  return glm::convertSRGBToLinear(color);
}

}  // namespace quillmoor::render
