#pragma once

#include <string_view>

#include "quillmoor/platform/ui/image_loader.h"

namespace quillmoor::host {

// Decodes a PNG, JPEG, WebP or GIF file (its first frame), as an ImageLoader::Decoder; any thread may call it, and
// several at once. A JPEG file is decoded at the smallest of libjpeg's scales that still covers the request's fit, and
// stops within a row of its pixels once it passes the request's scans or a stop is requested. The others decode in time
// that their pixels bound, and look for a stop only before they begin.
Bitmap DecodePicture(std::string_view bytes, const ui::DecodeRequest& request);

}  // namespace quillmoor::host
