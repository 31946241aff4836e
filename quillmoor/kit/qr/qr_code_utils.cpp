/*
 * Writes and reads QR codes with ZXing. Both kinds of generator pass through `Encode`, which
 * yields a matrix with rows from the top, and `Paint`, which colours a bitmap with rows from the
 * bottom. Each generator supplies the mapping between the two. Scanning goes the other way: it
 * checks the size, turns the rows over and hands the bytes to ZXing.
 */
#include "quillmoor/kit/qr/qr_code_utils.h"

#include <algorithm>

#define ZX_USE_UTF8
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>
#include <ZXing/ReadBarcode.h>

#include "quillmoor/platform/base/error.h"
#include "quillmoor/platform/base/text.h"

namespace quillmoor::kit {
namespace {

// Levels L and M on ZXing's scale of 0 to 8.
enum class Correction { Low = 2, Medium = 4 };

// The writer enlarges the matrix when the code needs more pixels than asked, so callers must take
// the size from the result.
BitMatrix Encode(std::string_view content, int width, int height, Correction correction) {
  try {
    const auto bits = ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode)
                          .setEncoding(ZXing::CharacterSet::UTF8)
                          .setMargin(1)
                          .setEccLevel(static_cast<int>(correction))
                          .encode(ToValidUtf8(content), width, height);
    BitMatrix matrix{bits.width(), bits.height(), {}};
    // Row by row, as `BitMatrix::IsSet` finds a bit at y * Width + x.
    for (int y = 0; y < matrix.Height; ++y) {
      for (int x = 0; x < matrix.Width; ++x) matrix.Bits.push_back(bits.get(x, y));
    }
    return matrix;
  } catch (const std::invalid_argument&) {
    throw Error(ErrorKind::InvalidArgument, "No QR code can be made of this.", std::current_exception());
  }
}

// `isDark` is asked in image coordinates and has to translate them to the matrix itself.
template <class IsDark>
Bitmap Paint(const BitMatrix& matrix, Color color, IsDark isDark) {
  Bitmap image(matrix.Width, matrix.Height, Pixel::From(kWhite));
  const auto dark = Pixel::From(color);
  for (int y = 0; y < matrix.Height; ++y) {
    for (int x = 0; x < matrix.Width; ++x) {
      if (isDark(x, y)) image.At(x, y) = dark;
    }
  }
  return image;
}

// Covers one pixel more than an icon of even size has, which repeats its edge.
void StampInCenter(const Bitmap& icon, Bitmap& image) {
  // Without pixels there is no edge to repeat, and the clamped index below would be -1.
  if (icon.Pixels().empty()) return;
  // For an icon 20 wide on an image 256 wide this runs from 118 to 138, which is 21 pixels. An odd
  // width such as 5 is covered exactly.
  const int left = image.Width() / 2 - icon.Width() / 2;
  const int bottom = image.Height() / 2 - icon.Height() / 2;
  const int right = std::min(image.Width() / 2 + icon.Width() / 2, image.Width() - 1);
  const int top = std::min(image.Height() / 2 + icon.Height() / 2, image.Height() - 1);
  // An icon larger than the image has a negative `left` or `bottom`. Starting at 0 then skips that
  // much of the icon, so that its middle is what shows.
  for (int y = std::max(bottom, 0); y <= top; ++y) {
    for (int x = std::max(left, 0); x <= right; ++x) {
      image.At(x, y) = icon.At(std::min(x - left, icon.Width() - 1), std::min(y - bottom, icon.Height() - 1));
    }
  }
}

}  // namespace

Bitmap QRCodeUtils::GenerateByBarcodeWriter(std::string_view content, int width, int height) {
  const auto matrix = Encode(content, width, height, Correction::Low);
  if (matrix.Width != width || matrix.Height != height) {
    throw Error(ErrorKind::OutOfRange, fmt::format("The QR code does not fit {} by {} pixels.", width, height));
  }
  // Turns the row number over, from the bottom to the top.
  return Paint(matrix, kBlack, [&](int x, int y) { return matrix.IsSet(x, height - 1 - y); });
}

Bitmap QRCodeUtils::GenerateByMultiFormatWriter(std::string_view content, int width, int height, Color color) {
  BitMatrix unused;
  return GenerateByMultiFormatWriter(content, width, height, color, unused);
}

Bitmap QRCodeUtils::GenerateByMultiFormatWriter(std::string_view content, int width, int height, Color color,
                                                BitMatrix& matrix) {
  matrix = Encode(content, width, height, Correction::Medium);
  // Transposed about the centre. As the image's rows count from the bottom, that turns the code without mirroring it.
  const int shift = matrix.Width / 2 - matrix.Height / 2;
  return Paint(matrix, color, [&](int x, int y) { return matrix.IsSet(y + shift, x - shift); });
}

Bitmap QRCodeUtils::GenerateWithIcon(std::string_view content, int width, int height, Color color,
                                     const Bitmap& centerIcon) {
  auto image = GenerateByMultiFormatWriter(content, width, height, color);
  StampInCenter(centerIcon, image);
  return image;
}

std::optional<std::string> QRCodeUtils::ScanQrCode(std::span<const Pixel> textureData, int textureDataWidth,
                                                   int textureDataHeight) {
  // Two negative sizes would have a positive product, so the signs are tested first. The product
  // is taken in 64 bits so that it cannot overflow.
  if (textureDataWidth < 0 || textureDataHeight < 0 ||
      std::int64_t{textureDataWidth} * textureDataHeight != std::ssize(textureData)) {
    throw Error(ErrorKind::InvalidArgument, "The size does not match the pixels.");
  }
  if (textureData.empty()) return std::nullopt;
  Bitmap picture(textureDataWidth, textureDataHeight);
  std::ranges::copy(textureData, picture.Pixels().begin());
  const auto topDown = picture.UpsideDown();
  // ZXing reads four bytes per pixel here and ignores the fourth, so transparency plays no part.
  // The view only points at the pixels, so `topDown` has to outlive the call.
  const auto result = ZXing::ReadBarcode({reinterpret_cast<const std::uint8_t*>(topDown.Pixels().data()),
                                          topDown.Width(), topDown.Height(), ZXing::ImageFormat::RGBX});
  if (!result.isValid()) return std::nullopt;
  // `ZX_USE_UTF8`, defined before the ZXing headers, makes this a UTF-8 string.
  return result.text();
}

}  // namespace quillmoor::kit
