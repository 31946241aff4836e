#pragma once

#include <memory>
#include <string>

#include "quillmoor/platform/async/task.h"
#include "quillmoor/platform/ui/canvas.h"

namespace quillmoor::im {

// Puts pictures from the web on an image, where only the latest one asked for ever shows. Main thread only.
class RemotePicture {
 public:
  // The image stays as it is until the picture has arrived, and when there is none. Fails as the load does.
  Task<> Show(Weak<ui::Image> image, std::string url);

  // Drops the pictures that are on their way.
  void Cancel() { _latestRequest.reset(); }

 private:
  std::shared_ptr<bool> _latestRequest;
};

}  // namespace quillmoor::im
