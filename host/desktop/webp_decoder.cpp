#include <algorithm>
#include <memory>

#include <fmt/format.h>
#include <webp/decode.h>

#include "host/desktop/picture_formats.h"

namespace quillmoor::host {
namespace {

[[noreturn]] void FailWebp(std::string_view why) {
  throw Error(ErrorKind::InvalidData, fmt::format("Cannot decode a WebP picture: {}.", why));
}

// A file that ends early, or that holds more than a still picture, fails with the reason that libwebp gives.
void CheckWebp(VP8StatusCode status) {
  switch (status) {
    case VP8_STATUS_OK:
      return;
    case VP8_STATUS_OUT_OF_MEMORY:
      FailWebp(kNeedsMoreMemory);
    case VP8_STATUS_UNSUPPORTED_FEATURE:
      FailWebp("it holds what only an animation player shows");
    case VP8_STATUS_NOT_ENOUGH_DATA:
      FailWebp(kEndsEarly);
    default:
      FailWebp("it is damaged");
  }
}

struct DeleteDecoder {
  void operator()(WebPIDecoder* decoder) const { WebPIDelete(decoder); }
};

int Fitted(int side, std::uint32_t fit) {
  return fit == 0 ? side : std::min(side, static_cast<int>(std::min<std::uint32_t>(fit, 1 << 30)));
}

}  // namespace

// The whole file at once, which libwebp scales into the fit as it decodes: fed in pieces, it would read a lossless
// file's codes again from their start for each piece.
Bitmap DecodeWebp(std::string_view bytes, const ui::DecodeRequest& request) {
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  WebPDecoderConfig config;
  if (!WebPInitDecoderConfig(&config)) FailWebp("this libwebp is not the one it was built with");
  CheckWebp(WebPGetFeatures(data, bytes.size(), &config.input));
  if (config.input.has_animation) CheckWebp(VP8_STATUS_UNSUPPORTED_FEATURE);
  const auto width = config.input.width, height = config.input.height;
  CheckDecodedSize({static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)}, bytes, request, "WebP");
  ThrowIfStopped(request.Stop);
  Bitmap picture(Fitted(width, request.Fit.Width), Fitted(height, request.Fit.Height));
  if (picture.Width() != width || picture.Height() != height) {
    config.options.use_scaling = 1;
    config.options.scaled_width = picture.Width();
    config.options.scaled_height = picture.Height();
  }
  // Straight into the picture, whose rows count from the bottom.
  config.options.flip = 1;
  config.output.colorspace = MODE_RGBA;
  config.output.is_external_memory = 1;
  config.output.u.RGBA = {reinterpret_cast<std::uint8_t*>(picture.Pixels().data()), picture.Width() * 4,
                          picture.Pixels().size_bytes()};
  // The incremental decoder, unlike the other, tells a table it could not allocate from a damaged file.
  const std::unique_ptr<WebPIDecoder, DeleteDecoder> decoder(WebPIDecode(nullptr, 0, &config));
  if (!decoder) CheckWebp(VP8_STATUS_OUT_OF_MEMORY);
  const auto status = WebPIUpdate(decoder.get(), data, bytes.size());
  CheckWebp(status == VP8_STATUS_SUSPENDED ? VP8_STATUS_NOT_ENOUGH_DATA : status);
  return picture;
}

}  // namespace quillmoor::host
