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

// A RIFF file of one chunk.
std::string Webp(std::string_view chunk, std::string_view data) {
  return "RIFF\0\0\0\0WEBP"s + std::string(chunk) + "\x0A\0\0\0"s + std::string(data);
}

// A frame at the place and size given, without a colour table, whose data is two sub-blocks.
std::string GifFrame(std::string_view placeAndSize) {
  return "\x2C"s + std::string(placeAndSize) + "\0\x02\x02\x4C\x01\x01\xFF\0"s;
}

TEST(PictureSize, IsReadFromTheHeadersOfEachFormatAndFromNothingElse) {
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
      // Stray bytes and a stuffed zero before the frame, which libjpeg skips.
      {JpegHeader('\xC0', "\x00\x02"s, "\x00\x03"s).insert(20, "\x12\0\xFF\0"s), PictureSize{3, 2}},
      // A table marker between C0 and CF is no frame.
      {JpegHeader('\xC4', "\x75\x30"s, "\x75\x30"s), absent},
      {JpegHeader('\xC0', "\x75\x30"s, "\x75\x30"s).substr(0, 26), absent},
      {"\xFF\xD8\xFF\xDA\0\x02"s, absent},
      {"\xFF\xD8\xFF\xE0\0\0"s, absent},
      {"GIF89a\x30\x75\x30\x75"s, absent},
      {Webp("VP8 ", "\x9D\x01\x00\x9D\x01\x2A\x00\xCF\x70\x08"s), PictureSize{3840, 2160}},
      {Webp("VP8 ", "\x9D\x01\x00\x9D\x01\x2B\x00\x0F\x70\x08"s), absent},
      {Webp("VP8L", "\x2F\x2C\x81\x00\x10\0\0\0\0\0"s), PictureSize{301, 3}},
      {Webp("VP8X", "\x10\0\0\0\xFF\x3F\x00\x00\x00\x01"s), PictureSize{16384, 65537}},
      {Webp("ALPH", std::string(10, '\0')), absent},
      {Webp("VP8X", "\x10\0\0\0\xFF\x3F"s), absent},
      {"GIF87a\x02\0\x03\0\0\0\0"s + GifFrame("\0\0\0\0\x02\0\x03\0"s) + ";", PictureSize{2, 3}},
      // The first frame inside the screen, after a colour table and an extension; the next, past it, is not shown.
      {"GIF89a\x64\0\x3C\0\x80\0\0"s + std::string(6, '\0') + "\x21\xF9\x04\0\0\0\0\0"s +
           GifFrame("\x0A\0\x14\0\x1E\0\x28\0"s) + GifFrame("\0\0\0\0\xFF\0\x01\0"s) + ";",
       PictureSize{100, 60}},
      // No frame, which the decoder finds; a first frame past the screen, or of no pixels; one after a byte that is no
      // block.
      {"GIF87a\x02\0\x03\0\0\0\0;"s, PictureSize{2, 3}},
      {"GIF89a\x01\0\x01\0\0\0\0"s + GifFrame("\0\0\0\0\xA0\x5A\xA0\x5A"s) + ";", absent},
      {"GIF89a\x64\0\x3C\0\0\0\0"s + GifFrame("\x0A\0\x14\0\x5B\0\x01\0"s) + ";", absent},
      {"GIF89a\x64\0\x3C\0\0\0\0"s + GifFrame("\0\0\0\0\0\0\x01\0"s) + ";", absent},
      {"GIF89a\x64\0\x3C\0\0\0\0\0"s + GifFrame("\0\0\0\0\x01\0\x01\0"s) + ";", absent},
      {"GIF89a\0\0\0\0\0\0\0;"s, absent},
      {"BM"s + std::string(60, '\xFF'), absent},
      {"", absent},
  };
  for (const auto& [file, size] : cases) EXPECT_EQ(ReadPictureSize(file), size) << testing::PrintToString(file);
}

// Scans whose coded data holds a stuffed 0, a restart and what looks like a scan's marker after the end.
TEST(PictureSize, CountsTheScansOfAJpegFileUpToItsEnd) {
  const auto frame = "\xFF\xD8\xFF\xC2\0\x0B\x08\0\x02\0\x03\x01\x01\x11\0\xFF\xC4\0\x03\0"s;
  const auto scan = "\xFF\xDA\0\x08\x01\x01\0\0\x3F\0\x12\xFF\x00\xDA\xFF\xD0\x56\xFF\xFF\xC4\0\x02"s;
  std::string file = frame;
  for (int scans = 0; scans < 3; ++scans) file += scan;
  EXPECT_EQ(CountJpegScans(file + "\xFF\xD9\xFF\xDA"s), 3);
  EXPECT_EQ(CountJpegScans(file.substr(0, file.size() - 3)), 3);
  EXPECT_EQ(CountJpegScans(frame), 0);
  EXPECT_EQ(CountJpegScans(EncodePng(Bitmap(1, 1))), 0);
  EXPECT_EQ(ReadPictureSize(file), (PictureSize{3, 2}));
}

}  // namespace
}  // namespace quillmoor::ui
