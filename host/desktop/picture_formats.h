#pragma once

#include <string>
#include <string_view>

#include "quillmoor/platform/ui/image_loader.h"

// The decoders of each format behind DecodePicture, and what they share. For this folder's sources only.

namespace quillmoor::host {

// Throws unless `size`, as the format's own decoder reads it, is within the request's pixel limit and is the size
// that the image loader's header reader finds in `bytes`: a file that two readers would read differently fails.
void CheckDecodedSize(ui::PictureSize size, std::string_view bytes, const ui::DecodeRequest& request,
                      std::string_view format);

// Why a file that ends before its picture is whole fails, in every format: it shows nothing rather than a part.
constexpr std::string_view kEndsEarly = "the file ends before its picture is whole";

// Why a decode fails whose library could not allocate what it asked for, in every format.
constexpr std::string_view kNeedsMoreMemory = "it needs more memory than a picture may take";

// Each format's decoder, which the header comments of DecodePicture describe.
Bitmap DecodeJpeg(std::string_view bytes, const ui::DecodeRequest& request);
Bitmap DecodePng(std::string_view bytes, const ui::DecodeRequest& request);
Bitmap DecodeGif(std::string_view bytes, const ui::DecodeRequest& request);
Bitmap DecodeWebp(std::string_view bytes, const ui::DecodeRequest& request);

}  // namespace quillmoor::host
