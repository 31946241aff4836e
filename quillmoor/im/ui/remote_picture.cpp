/*
 * Loads a picture onto an image unless a newer request has replaced it, and measures the screen
 * pixels an image covers, so that callers can fit the load to them.
 */
#include "quillmoor/im/ui/remote_picture.h"

#include <algorithm>
#include <cmath>

#include "quillmoor/kit/settings.h"
#include "quillmoor/platform/ui/image_loader.h"
#include "quillmoor/platform/ui/widget.h"

namespace quillmoor::im {
namespace {

// Far past any screen, and still a number of pixels that a fit can hold.
constexpr float kLongestShownSide = 1 << 24;

}  // namespace

Task<> RemotePicture::Show(Weak<ui::Image> image, std::string url, ui::PictureSize fit) {
  // The member holds the only strong reference to this token. Another Show, Cancel or the owner's
  // destruction expires it, and the finished load then leaves the image alone.
  const std::weak_ptr request = _latestRequest = std::make_shared<bool>();
  const auto settings = kit::Settings::Current();
  const ui::ImageLoader::Limits limits{
      .MostBytes = settings->MostPictureBytes, .MostPixels = settings->MostPicturePixels, .Fit = fit};
  const auto picture = co_await OnMainThread(ui::ImageLoader::Load(url, limits));
  if (picture && image && !request.expired()) image->Sprite = picture;
}

ui::PictureSize ShownSizeOf(const ui::Image& image) {
  return ShownSizeOf(image, image.Transform().Size());
}

ui::PictureSize ShownSizeOf(const ui::Image& image, glm::vec2 size) {
  const auto shown = image.Transform().LocalToWorld().Bounds({0, 0, size.x, size.y}).Size();
  const auto pixels = [](float side) {
    // Clamping comes before the cast, which is undefined for values out of range. A side of 100.2
    // gives 101, and 0 gives 1.
    return static_cast<std::uint32_t>(std::ceil(std::clamp(side, 1.f, kLongestShownSide)));
  };
  return {pixels(shown.x), pixels(shown.y)};
}

}  // namespace quillmoor::im
