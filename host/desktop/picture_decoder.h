#pragma once

#include <string_view>

#include "quillmoor/platform/ui/image_loader.h"

namespace quillmoor::host {

// Decodes a PNG, JPEG, WebP or GIF file (its first frame), as an ImageLoader::Decoder; any thread may call it, and
// several at once. A JPEG file is decoded at the smallest of libjpeg's scales that still covers the request's fit, and
// a PNG file row by row into the fit; both stop within a row once a stop is requested, and a JPEG file once it passes
// the request's scans. WebP and GIF files decode in time that their pixels bound, and look for a stop only before.
Bitmap DecodePicture(std::string_view bytes, const ui::DecodeRequest& request);

}  // namespace quillmoor::host
