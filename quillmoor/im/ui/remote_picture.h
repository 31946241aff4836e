#pragma once

#include <memory>
#include <string>

#include "quillmoor/platform/async/task.h"
#include "quillmoor/platform/ui/canvas.h"
#include "quillmoor/platform/ui/picture_size.h"

namespace quillmoor::im {

// Puts pictures from the web on an image, where only the latest one asked for ever shows. Main thread only.
class RemotePicture {
 public:
  // The image stays as it is until the picture has arrived, and when there is none. Fails as the load does. A picture
  // larger than `fit` along an axis is kept at `fit` along it (see ui::DecodeRequest).
  Task<> Show(Weak<ui::Image> image, std::string url, ui::PictureSize fit = {});

  // Drops the pictures that are on their way.
  void Cancel() { _latestRequest.reset(); }

 private:
  std::shared_ptr<bool> _latestRequest;
};

// The screen pixels that the image covers now, rounded up and at least one, along each axis. A fit of zero would keep
// the picture whole.
ui::PictureSize ShownSizeOf(const ui::Image& image);
// The same for the image once it is `size` large in its own units.
ui::PictureSize ShownSizeOf(const ui::Image& image, glm::vec2 size);

}  // namespace quillmoor::im
