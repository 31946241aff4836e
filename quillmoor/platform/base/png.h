#pragma once

#include <string>

#include "quillmoor/platform/base/bitmap.h"

namespace quillmoor {

// The bytes of a 24-bit PNG file, so without the alpha. Throws for an empty picture. Any thread may call it.
std::string EncodePng(const Bitmap& picture);

}  // namespace quillmoor
