#pragma once

#include <memory>

#include "quillmoor/platform/render/pipeline.h"

namespace quillmoor::ecs {

// What a pass needs to draw the camera's picture back onto itself, since a shader cannot read the target that it
// writes. Main thread only.
class ColorCopy {
 public:
  // Allocates only when the size or the format has changed.
  void Fit(const render::RenderTextureDescriptor& cameraTarget) {
    render::ReallocateIfNeeded(_handle, {.Width = cameraTarget.Width,
                                         .Height = cameraTarget.Height,
                                         .ColorFormat = cameraTarget.ColorFormat,
                                         .Srgb = cameraTarget.Srgb,
                                         .UseDynamicScale = cameraTarget.UseDynamicScale});
  }

  void Redraw(render::CommandBuffer& commands, const render::RenderTexture& source, const render::Material& material,
              int pass) const {
    commands.Add(render::Blit{&source, _handle.get()});
    commands.Add(render::Blit{_handle.get(), &source, &material, pass});
  }

  void Release() { _handle = nullptr; }

 private:
  std::shared_ptr<render::RenderTexture> _handle;
};

}  // namespace quillmoor::ecs
