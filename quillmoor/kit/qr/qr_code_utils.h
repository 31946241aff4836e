#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "quillmoor/platform/base/bitmap.h"

namespace quillmoor::kit {

// A QR code scaled to pixels, with its rows from the top.
struct BitMatrix {
  // False outside the matrix.
  bool IsSet(int x, int y) const {
    return x >= 0 && x < Width && y >= 0 && y < Height && Bits[static_cast<std::size_t>(y) * Width + x];
  }

  int Width = 0;
  int Height = 0;
  std::vector<bool> Bits;
};

// Makes and reads QR codes. Any thread may call it. Content that is empty or too long for a code, and a negative size,
// are InvalidArgument errors.
class QRCodeUtils {
 public:
  static constexpr int kDefaultSize = 256;

  // Black on white. Throws an OutOfRange error when the code needs more pixels.
  static Bitmap GenerateByBarcodeWriter(std::string_view content, int width, int height);

  // In a colour on white, a quarter turned, and with enough error correction to carry a small icon. The image is
  // larger than asked when the code needs that.
  static Bitmap GenerateByMultiFormatWriter(std::string_view content, int width, int height, Color color);
  static Bitmap GenerateByMultiFormatWriter(std::string_view content, int width, int height, Color color,
                                            BitMatrix& matrix);
  static Bitmap GenerateWithIcon(std::string_view content, int width, int height, Color color,
                                 const Bitmap& centerIcon);
  static Bitmap GenerateWithIcon(std::string_view content, Color color, const Bitmap& centerIcon) {
    return GenerateWithIcon(content, kDefaultSize, kDefaultSize, color, centerIcon);
  }

  // The text of the code in the picture, if there is one. Throws an InvalidArgument error when the size is not that of
  // the pixels.
  static std::optional<std::string> ScanQrCode(std::span<const Pixel> textureData, int textureDataWidth,
                                               int textureDataHeight);
  static std::optional<std::string> ScanQrCode(const Bitmap& textureData, int textureDataWidth, int textureDataHeight) {
    return ScanQrCode(textureData.Pixels(), textureDataWidth, textureDataHeight);
  }
};

}  // namespace quillmoor::kit
