#include "quillmoor/platform/ui/picture_size.h"

#include <gtest/gtest.h>

#include "quillmoor/platform/base/bitmap.h"
#include "quillmoor/platform/base/png.h"

namespace quillmoor::ui {
namespace {

using namespace std::string_literals;

// A PNG file up to its header's width and height, which is all the reader needs.
std::string PngHeader(std::string_view width, std::string_view height) {
  return "\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR"s + std::string(width) + std::string(height) + "\x08\x06\0\0\0"s;
}

// A JPEG file up to its frame header, after a JFIF segment and a fill byte.
std::string JpegHeader(char frame, std::string_view height, std::string_view width) {
  return "\xFF\xD8\xFF\xE0\0\x10JFIF\0\x01\x01\0\0\x01\0\x01\0\0\xFF\xFF"s + frame + "\0\x11\x08"s +
         std::string(height) + std::string(width) + "\x03\x01\x22\0"s;
}

TEST(PictureSize, IsReadFromAPngOrJpegHeaderAndFromNothingElse) {
  const std::optional<PictureSize> absent;
  const std::pair<std::string, std::optional<PictureSize>> cases[] = {
      {EncodePng(Bitmap(301, 3)), PictureSize{301, 3}},
      {PngHeader("\0\0\x75\x30"s, "\0\0\x75\x30"s), PictureSize{30000, 30000}},
      {PngHeader("\xFF\xFF\xFF\xFF"s, "\xFF\xFF\xFF\xFF"s), PictureSize{0xFFFFFFFF, 0xFFFFFFFF}},
      {PngHeader("\0\0\x75\x30"s, "\0\0\x75"s).substr(0, 23), absent},
      {"\x89PNG\r\n\x1a\n\0\0\0\x0dIDAT\0\0\0\x01\0\0\0\x01"s, absent},
      {JpegHeader('\xC0', "\x75\x30"s, "\x01\x00"s), PictureSize{256, 30000}},
      {JpegHeader('\xC2', "\x00\x02"s, "\x00\x03"s), PictureSize{3, 2}},
      {JpegHeader('\xC0', "\x00\x00"s, "\x00\x03"s), absent},
      // A table marker between C0 and CF is no frame.
      {JpegHeader('\xC4', "\x75\x30"s, "\x75\x30"s), absent},
      {JpegHeader('\xC0', "\x75\x30"s, "\x75\x30"s).substr(0, 26), absent},
      {"\xFF\xD8\xFF\xDA\0\x02"s, absent},
      {"\xFF\xD8\xFF\xE0\0\0"s, absent},
      {"GIF89a\x30\x75\x30\x75"s, absent},
      {"BM"s + std::string(60, '\xFF'), absent},
      {"", absent},
  };
  for (const auto& [file, size] : cases) EXPECT_EQ(ReadPictureSize(file), size) << testing::PrintToString(file);
}

}  // namespace
}  // namespace quillmoor::ui
