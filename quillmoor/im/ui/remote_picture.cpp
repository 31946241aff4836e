#include "quillmoor/im/ui/remote_picture.h"

#include "quillmoor/kit/settings.h"
#include "quillmoor/platform/ui/image_loader.h"

namespace quillmoor::im {

Task<> RemotePicture::Show(Weak<ui::Image> image, std::string url) {
  const std::weak_ptr request = _latestRequest = std::make_shared<bool>();
  const auto settings = kit::Settings::Current();
  const auto picture = co_await OnMainThread(
      ui::ImageLoader::Load(url, {.MostBytes = settings->MostPictureBytes, .MostPixels = settings->MostPicturePixels}));
  if (picture && image && !request.expired()) image->Sprite = picture;
}

}  // namespace quillmoor::im
