#include <algorithm>
#include <memory>

#include <fmt/format.h>
#include <webp/decode.h>

#include "host/desktop/picture_formats.h"

namespace quillmoor::host {
namespace {

// Small enough that a stop is seen within a moment, as the decoder spends at most the pixels that a piece covers.
constexpr std::size_t kPieceBytes = 64 * 1024;

[[noreturn]] void FailWebp(std::string_view why) {
  throw Error(ErrorKind::InvalidData, fmt::format("Cannot decode a WebP picture: {}.", why));
}

// A file that ends early, or that holds more than a still picture, fails with the reason that libwebp gives.
void CheckWebp(VP8StatusCode status) {
  switch (status) {
    case VP8_STATUS_OK:
    case VP8_STATUS_SUSPENDED:
      return;
    case VP8_STATUS_OUT_OF_MEMORY:
      throw Error(ErrorKind::InvalidData, "Cannot decode a WebP picture: out of memory.");
    case VP8_STATUS_UNSUPPORTED_FEATURE:
      FailWebp("it holds what only an animation player shows");
    case VP8_STATUS_NOT_ENOUGH_DATA:
      FailWebp("the file ends early");
    default:
      FailWebp("it is damaged");
  }
}

struct DeleteDecoder {
  void operator()(WebPIDecoder* decoder) const { WebPIDelete(decoder); }
};

}  // namespace

Bitmap DecodeWebp(std::string_view bytes, const ui::DecodeRequest& request) {
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  WebPDecoderConfig config;
  if (!WebPInitDecoderConfig(&config)) FailWebp("this libwebp is not the one it was built with");
  CheckWebp(WebPGetFeatures(data, bytes.size(), &config.input));
  if (config.input.has_animation) CheckWebp(VP8_STATUS_UNSUPPORTED_FEATURE);
  const auto width = config.input.width, height = config.input.height;
  CheckDecodedSize({static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)}, bytes, request, "WebP");
  // Straight into the picture, whose rows count from the bottom.
  Bitmap picture(width, height);
  config.options.flip = 1;
  config.output.colorspace = MODE_RGBA;
  config.output.is_external_memory = 1;
  config.output.u.RGBA = {reinterpret_cast<std::uint8_t*>(picture.Pixels().data()), width * 4,
                          picture.Pixels().size_bytes()};
  const std::unique_ptr<WebPIDecoder, DeleteDecoder> decoder(WebPIDecode(nullptr, 0, &config));
  if (!decoder) CheckWebp(VP8_STATUS_OUT_OF_MEMORY);
  VP8StatusCode status = VP8_STATUS_SUSPENDED;
  for (std::size_t fed = 0; status == VP8_STATUS_SUSPENDED;) {
    ThrowIfStopped(request.Stop);
    if (fed == bytes.size()) CheckWebp(VP8_STATUS_NOT_ENOUGH_DATA);
    fed = std::min(fed + kPieceBytes, bytes.size());
    CheckWebp(status = WebPIUpdate(decoder.get(), data, fed));
  }
  return picture;
}

}  // namespace quillmoor::host
