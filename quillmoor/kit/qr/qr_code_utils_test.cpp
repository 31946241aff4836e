/*
 * Generates codes of each kind and reads them back both with the scanner under test and with the
 * external `zbarimg` program, which has to be installed. The remaining tests pin down the
 * orientation, the icon's exact pixels and the kinds of error.
 */
#include "quillmoor/kit/qr/qr_code_utils.h"

#include <cstdlib>

#include <fmt/core.h>
#include <gmock/gmock.h>

#include "quillmoor/platform/base/files.h"
#include "testing/platform/temp_folder.h"
#include "testing/platform/wait.h"

namespace quillmoor::kit {
namespace {

// Characters of three bytes and of one, so that a wrong text encoding would show.
constexpr std::string_view kContent = "你好abc";
constexpr Color kNavy{0, 0, 0.5f, 1};
constexpr Pixel kRed{255, 0, 0, 255};

std::optional<std::string> Scan(const Bitmap& image) {
  return QRCodeUtils::ScanQrCode(image, image.Width(), image.Height());
}

// What a reader that shares no code with ours makes of the image.
std::string ScanWithZbar(const Bitmap& image) {
  const test::TempFolder folder;
  // PGM stores its rows from the top.
  const auto topDown = image.UpsideDown();
  auto file = fmt::format("P5 {} {} 255\n", image.Width(), image.Height());
  // One channel serves as the grey value. Green is 0 in black, navy and red and 255 in white, so
  // code and icon both come out dark.
  for (const auto pixel : topDown.Pixels()) file += static_cast<char>(pixel.G);
  ReplaceFile(folder / "code.pgm", file);
  const auto command = fmt::format("cd '{}' && zbarimg -q --nodbus --raw code.pgm > text", folder.Path().string());
  EXPECT_EQ(std::system(command.c_str()), 0);
  return ReadFileText(folder / "text");
}

TEST(QRCodeUtils, EveryKindOfCodeScansBackAtEveryShape) {
  // Square, wide, and tall with an odd width, so that the centring shift is zero, positive and
  // negative.
  for (const auto [width, height] : {std::pair{256, 256}, {300, 200}, {201, 300}}) {
    for (const auto& image : {QRCodeUtils::GenerateByBarcodeWriter(kContent, width, height),
                              QRCodeUtils::GenerateByMultiFormatWriter(kContent, width, height, kNavy),
                              QRCodeUtils::GenerateWithIcon(kContent, width, height, kNavy, Bitmap(20, 20, kRed))}) {
      EXPECT_EQ(std::pair(image.Width(), image.Height()), std::pair(width, height));
      EXPECT_EQ(Scan(image), kContent);
      // `zbarimg` ends each code it prints with a line break.
      EXPECT_EQ(ScanWithZbar(image), "你好abc\n");
    }
  }
}

TEST(QRCodeUtils, ASquareImageIsItsMatrixTransposed) {
  BitMatrix matrix;
  // With equal sides the centring shift is 0, leaving a plain exchange of x and y.
  const auto image = QRCodeUtils::GenerateByMultiFormatWriter(kContent, 50, 50, kNavy, matrix);
  for (int y = 0; y < 50; ++y) {
    for (int x = 0; x < 50; ++x) ASSERT_EQ(image.At(x, y), Pixel::From(matrix.IsSet(y, x) ? kNavy : kWhite));
  }
}

TEST(QRCodeUtils, TheIconSitsInTheCentreAndMayCoverEverything) {
  // On 256 by 256 pixels the icon spans columns 123 to 133 and rows 126 to 130, one more each way
  // than its 10 by 4. The two pixels checked are opposite corners.
  const auto image = QRCodeUtils::GenerateWithIcon(kContent, kNavy, Bitmap(10, 4, kRed));
  EXPECT_EQ(std::ranges::count(image.Pixels(), kRed), 11 * 5);
  EXPECT_EQ(image.At(123, 126), kRed);
  EXPECT_EQ(image.At(133, 130), kRed);

  const auto covered = QRCodeUtils::GenerateWithIcon(kContent, 60, 40, kNavy, Bitmap(99, 99, kRed));
  EXPECT_EQ(covered, Bitmap(60, 40, kRed));
  EXPECT_EQ(Scan(covered), std::nullopt);
}

TEST(QRCodeUtils, RefusesWhatCannotWork) {
  const auto failureOf = [](const std::string& content, int size) {
    return test::KindThrownBy([&] { QRCodeUtils::GenerateByBarcodeWriter(content, size, size); });
  };
  EXPECT_EQ(failureOf("", 256), ErrorKind::InvalidArgument);
  // Even the largest QR code holds fewer than 3000 bytes.
  EXPECT_EQ(failureOf(std::string(5000, 'x'), 256), ErrorKind::InvalidArgument);
  EXPECT_EQ(failureOf("x", -1), ErrorKind::InvalidArgument);
  // The smallest code is 21 modules wide, so the matrix outgrows 5 pixels.
  EXPECT_EQ(failureOf("x", 5), ErrorKind::OutOfRange);
  EXPECT_THROW(QRCodeUtils::ScanQrCode(Bitmap(4, 4), 8, 8), Error);
  // The size matches, so this is a picture without a code and not an error.
  EXPECT_EQ(Scan(Bitmap(1, 1)), std::nullopt);
}

}  // namespace
}  // namespace quillmoor::kit
