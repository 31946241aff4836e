#pragma once

#include <memory>

#include "quillmoor/platform/render/device.h"

namespace quillmoor::host {

// A graphics device on OpenGL ES 3 that needs no display. Throws NotSupported where there is no driver, or none that
// draws into floating-point textures. Main thread only.
std::shared_ptr<render::GraphicsDevice> MakeGlDevice();

}  // namespace quillmoor::host
