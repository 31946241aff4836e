#pragma once

#include <string_view>

#include "quillmoor/platform/ui/image_loader.h"

// The decoders of each format behind DecodePicture, and what they share. For this folder's sources only.

namespace quillmoor::host {

// Throws unless `size`, as the format's own decoder reads it, is within the request's pixel limit and is the size
// that the image loader's header reader finds in `bytes`: a file that two readers would read differently fails.
void CheckDecodedSize(ui::PictureSize size, std::string_view bytes, const ui::DecodeRequest& request,
                      std::string_view format);

// The first frame of a GIF file, placed on its screen. A frame that reaches past the screen fails before any of its
// pixels are allocated. Stops within a row once a stop is requested.
Bitmap DecodeGif(std::string_view bytes, const ui::DecodeRequest& request);

// A still WebP file, fed to its decoder a piece at a time so that a stop is seen between pieces.
Bitmap DecodeWebp(std::string_view bytes, const ui::DecodeRequest& request);

}  // namespace quillmoor::host
