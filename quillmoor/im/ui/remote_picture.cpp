#include "quillmoor/im/ui/remote_picture.h"

#include <cmath>

#include "quillmoor/kit/settings.h"
#include "quillmoor/platform/ui/image_loader.h"
#include "quillmoor/platform/ui/widget.h"

namespace quillmoor::im {

Task<> RemotePicture::Show(Weak<ui::Image> image, std::string url, ui::PictureSize fit) {
  const std::weak_ptr request = _latestRequest = std::make_shared<bool>();
  const auto settings = kit::Settings::Current();
  const ui::ImageLoader::Limits limits{
      .MostBytes = settings->MostPictureBytes, .MostPixels = settings->MostPicturePixels, .Fit = fit};
  const auto picture = co_await OnMainThread(ui::ImageLoader::Load(url, limits));
  if (picture && image && !request.expired()) image->Sprite = picture;
}

ui::PictureSize ShownSizeOf(const ui::Image& image) {
  const auto size = image.Transform().WorldRect().Size();
  const auto pixels = [](float side) { return static_cast<std::uint32_t>(std::ceil(std::max(side, 0.f))); };
  return {pixels(size.x), pixels(size.y)};
}

}  // namespace quillmoor::im
