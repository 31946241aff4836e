/*
 * Matches the leading bytes of an encoded picture against each format's signature and passes the
 * bytes and the request on unchanged to that decoder, while the size check tests what a decoder
 * reports.
 */
#include "host/desktop/picture_decoder.h"

#include <fmt/format.h>

#include "host/desktop/picture_formats.h"

namespace quillmoor::host {

void CheckDecodedSize(ui::PictureSize size, std::string_view bytes, const ui::DecodeRequest& request,
                      std::string_view format) {
  // The limit itself is allowed: 16 x 8 pixels pass a limit of 128 and fail one of 127.
  if (size.Pixels() > request.MostPixels) {
    throw Error(ErrorKind::InvalidData, fmt::format("Cannot decode a {} picture: it is {} x {} pixels, more than its "
                                                    "limit of {}.",
                                                    format, size.Width, size.Height, request.MostPixels));
  }
  // An empty `declared` equals no size, so unreadable headers fail here too.
  if (const auto declared = ui::ReadPictureSize(bytes); declared != size) {
    throw Error(ErrorKind::InvalidData,
                fmt::format("Cannot decode a {} picture: it is {} x {} pixels where its headers read as {}.", format,
                            size.Width, size.Height,
                            declared ? fmt::format("{} x {}", declared->Width, declared->Height) : "no size"));
  }
}

Bitmap DecodePicture(std::string_view bytes, const ui::DecodeRequest& request) {
  ThrowIfStopped(request.Stop);
  if (bytes.starts_with("\xFF\xD8")) return DecodeJpeg(bytes, request);
  if (bytes.starts_with("\x89PNG")) return DecodePng(bytes, request);
  if (bytes.starts_with("GIF87a") || bytes.starts_with("GIF89a")) return DecodeGif(bytes, request);
  // Without the length test, `substr` would throw std::out_of_range for a file of just "RIFF".
  if (bytes.size() >= 12 && bytes.starts_with("RIFF") && bytes.substr(8, 4) == "WEBP")
    return DecodeWebp(bytes, request);
  throw Error(ErrorKind::InvalidData, "Cannot decode a picture: it is no PNG, JPEG, WebP or GIF file.");
}

}  // namespace quillmoor::host
