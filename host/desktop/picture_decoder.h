#pragma once

#include <string_view>

#include "quillmoor/platform/ui/image_loader.h"

namespace quillmoor::host {

// Decodes a PNG, JPEG, WebP or GIF file (its first frame), as an ImageLoader::Decoder; any thread may call it, and
// several at once. Each format's own decoder reads the size, which fails past the request's pixel limit before the
// pixels are allocated, and unless it is the size that the image loader read from the headers. A JPEG file is decoded
// at the smallest of libjpeg's scales that still covers the request's fit, and a PNG or GIF file row by row into the
// fit. Every decode stops within a row, or a piece of a WebP file, once a stop is requested; a JPEG file once it
// passes the request's scans, or reads its coefficients more often than encoders write them.
Bitmap DecodePicture(std::string_view bytes, const ui::DecodeRequest& request);

}  // namespace quillmoor::host
