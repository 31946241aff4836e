#pragma once

#include <string_view>

#include "quillmoor/platform/ui/image_loader.h"

namespace quillmoor::host {

// Decodes a PNG, JPEG, WebP or GIF file (its first frame) in this process; any thread may call it, and several at once.
// Each format's own decoder reads the size, which fails past the request's pixel limit before the pixels are
// allocated, and unless it is the size that the image loader read from the headers. A JPEG file is decoded at the
// smallest of libjpeg's scales that still covers the request's fit, a WebP file scaled into the fit by libwebp, and a
// PNG or GIF file row by row into the fit, or, when interlaced, whole unless the fit is much smaller. A file that ends
// before its picture is whole fails, as does one whose library cannot allocate what it asks for (libpng may take
// 8 MiB). A requested stop is seen between rows, of a JPEG, PNG or GIF file, and between pieces of 64 KiB of a PNG
// file; a WebP file is decoded in one call to libwebp. A JPEG file fails once it passes the request's scans, or reads
// its coefficients more often than encoders write them. What a library spends inside one call is held only by
// DecodePictureInEnvelope.
Bitmap DecodePicture(std::string_view bytes, const ui::DecodeRequest& request);

}  // namespace quillmoor::host
