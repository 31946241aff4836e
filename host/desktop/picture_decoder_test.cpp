#include "host/desktop/picture_decoder.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <functional>
#include <thread>

#include <SDL_image.h>
#include <gif_lib.h>
#include <gmock/gmock.h>
#include <jpeglib.h>
#include <png.h>
#include <webp/encode.h>
#include <zlib.h>

#include "host/desktop/costly_pictures_test.h"
#include "host/desktop/decoding_process.h"
#include "host/desktop/screen.h"
#include "host/desktop/sdl.h"
#include "host/studio/studio_server.h"
#include "quillmoor/platform/base/files.h"
#include "quillmoor/platform/ui/picture_decoding.h"
#include "testing/platform/temp_folder.h"
#include "testing/platform/wait.h"

namespace quillmoor::host {
namespace {

using namespace std::string_literals;

// A picture of even `grey` as libjpeg writes it progressively: six scans for its one component. Or else in inks, as
// Adobe keeps them, from 255 for none to 0.
std::string Jpeg(int width, int height, std::uint8_t grey, std::optional<std::array<std::uint8_t, 4>> inks = {}) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* bytes = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &bytes, &size);
  info.image_width = width;
  info.image_height = height;
  info.input_components = inks ? 4 : 1;
  info.in_color_space = inks ? JCS_CMYK : JCS_GRAYSCALE;
  jpeg_set_defaults(&info);
  if (!inks) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  std::vector<unsigned char> row(std::size_t(width) * info.input_components, grey);
  for (int x = 0; inks && x < width; ++x) std::copy(inks->begin(), inks->end(), row.begin() + x * 4);
  for (JSAMPROW rows = row.data(); info.next_scanline < info.image_height;) jpeg_write_scanlines(&info, &rows, 1);
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::string file(reinterpret_cast<char*>(bytes), size);
  std::free(bytes);
  return file;
}

// The last scan, which refines every block of the picture, repeated before the end: each costs a decoder a pass over
// the whole picture, for a few bytes.
std::string WithLastScanRepeated(const std::string& jpeg, int times) {
  const auto last = jpeg.rfind("\xFF\xDA");
  const auto scan = jpeg.substr(last, jpeg.size() - 2 - last);
  std::string file = jpeg.substr(0, jpeg.size() - 2);
  for (int time = 0; time < times; ++time) file += scan;
  return file + "\xFF\xD9";
}

struct PngLayout {
  int Width = 0;
  int Height = 0;
  int Depth = 8;
  int Colours = PNG_COLOR_TYPE_PALETTE;
  int Interlace = PNG_INTERLACE_NONE;
  std::vector<png_color> Palette;
};

// Rows as libpng writes them, the top one first.
std::string WritePng(const PngLayout& layout, const std::function<const png_byte*(int row)>& rows) {
  std::string file;
  auto* png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  auto* info = png_create_info_struct(png);
  const auto write = [](png_structp png, png_bytep bytes, std::size_t size) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<char*>(bytes), size);
  };
  png_set_write_fn(png, &file, write, nullptr);
  png_set_IHDR(png, info, layout.Width, layout.Height, layout.Depth, layout.Colours, layout.Interlace,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!layout.Palette.empty()) png_set_PLTE(png, info, layout.Palette.data(), static_cast<int>(layout.Palette.size()));
  png_write_info(png, info);
  for (int pass = png_set_interlace_handling(png); pass > 0; --pass) {
    for (int row = 0; row < layout.Height; ++row) png_write_row(png, rows(row));
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return file;
}

// With a palette, or else in 16 bits a channel and interlaced.
std::string Png(const Bitmap& picture, bool palette) {
  PngLayout layout{.Width = picture.Width(), .Height = picture.Height()};
  if (!palette) {
    layout = {.Width = picture.Width(),
              .Height = picture.Height(),
              .Depth = 16,
              .Colours = PNG_COLOR_TYPE_RGB,
              .Interlace = PNG_INTERLACE_ADAM7};
  }
  std::vector<std::vector<png_byte>> rows;
  for (int y = picture.Height() - 1; y >= 0; --y) {
    auto& row = rows.emplace_back();
    for (int x = 0; x < picture.Width(); ++x) {
      const Pixel pixel = picture.At(x, y);
      if (!palette) {
        for (const png_byte channel : {pixel.R, pixel.G, pixel.B}) row.insert(row.end(), 2, channel);
        continue;
      }
      auto known = std::ranges::find_if(layout.Palette, [&](png_color seen) {
        return seen.red == pixel.R && seen.green == pixel.G && seen.blue == pixel.B;
      });
      if (known == layout.Palette.end()) known = layout.Palette.insert(known, {pixel.R, pixel.G, pixel.B});
      row.push_back(static_cast<png_byte>(known - layout.Palette.begin()));
    }
  }
  return WritePng(layout, [&](int row) { return rows[row].data(); });
}

std::string Webp(const Bitmap& picture) {
  const Bitmap topDown = picture.UpsideDown();
  std::uint8_t* bytes = nullptr;
  const auto size = WebPEncodeLosslessRGBA(reinterpret_cast<const std::uint8_t*>(topDown.Pixels().data()),
                                           topDown.Width(), topDown.Height(), topDown.Width() * 4, &bytes);
  std::string file(reinterpret_cast<char*>(bytes), size);
  WebPFree(bytes);
  return file;
}

void AddLittleEndian(std::string& bytes, int number) {
  bytes += static_cast<char>(number & 0xFF);
  bytes += static_cast<char>(number >> 8);
}

// A GIF file of up to four colours. Its codes are three bits each, as a clear code comes before every two pixels.
std::string Gif(const Bitmap& picture, bool interlaced = false) {
  std::vector<Pixel> colours;
  std::string file = "GIF89a";
  AddLittleEndian(file, picture.Width());
  AddLittleEndian(file, picture.Height());
  file += "\x81\0\0"s;
  std::string codes;
  unsigned bits = 0, count = 0;
  const auto add = [&](unsigned code) {
    bits |= code << count;
    for (count += 3; count >= 8; count -= 8, bits >>= 8) codes += static_cast<char>(bits & 0xFF);
  };
  std::vector<int> rows;  // from the top, in the order the file holds them
  for (const auto [first, step] : interlaced ? std::vector<std::pair<int, int>>{{0, 8}, {4, 8}, {2, 4}, {1, 2}}
                                             : std::vector<std::pair<int, int>>{{0, 1}}) {
    for (int row = first; row < picture.Height(); row += step) rows.push_back(row);
  }
  for (int pixels = 0; const int row : rows) {
    const int y = picture.Height() - 1 - row;
    for (int x = 0; x < picture.Width(); ++x, ++pixels) {
      if (pixels % 2 == 0) add(4);
      auto known = std::ranges::find(colours, picture.At(x, y));
      if (known == colours.end()) known = colours.insert(known, picture.At(x, y));
      add(static_cast<unsigned>(known - colours.begin()));
    }
  }
  add(5);
  if (count > 0) codes += static_cast<char>(bits & 0xFF);
  colours.resize(4);
  for (const Pixel& colour : colours) file += {char(colour.R), char(colour.G), char(colour.B)};
  file += "\x2C\0\0\0\0"s;
  AddLittleEndian(file, picture.Width());
  AddLittleEndian(file, picture.Height());
  file += interlaced ? "\x40\x02"s : "\0\x02"s;
  for (std::size_t at = 0; at < codes.size(); at += 255) {
    const auto block = codes.substr(at, 255);
    file += static_cast<char>(block.size()) + block;
  }
  return file + "\0;"s;
}

// A GIF file of one colour, written by giflib, whose screen is as large as its frame.
std::string GifOfOneColour(int width, int height) {
  std::string file;
  const auto write = [](GifFileType* gif, const GifByteType* bytes, int size) {
    static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(bytes), size);
    return size;
  };
  int error = 0;
  auto* gif = EGifOpen(&file, write, &error);
  const GifColorType colours[] = {{10, 20, 30}, {0, 0, 0}};
  auto* map = GifMakeMapObject(2, colours);
  EGifPutScreenDesc(gif, width, height, 1, 0, map);
  EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr);
  std::vector<GifPixelType> row(width);
  for (int y = 0; y < height; ++y) EGifPutLine(gif, row.data(), width);
  EGifCloseFile(gif, &error);
  GifFreeMapObject(map);
  return file;
}

// A GIF file whose screen is 1 x 1 and whose frame declares `side` pixels a side with almost no data, after
// `between`, which a decoder may skip.
std::string GifOfLargeFrame(int side, const std::string& between) {
  std::string file = "GIF89a\x01\0\x01\0\0\0\0"s + between + "\x2C\0\0\0\0"s;
  AddLittleEndian(file, side);
  AddLittleEndian(file, side);
  return file + "\0\x02\x07\x44\x01\0\0\0\0\0\0;"s;
}

std::string Deflated(const std::string& bytes) {
  auto size = compressBound(bytes.size());
  std::string deflated(size, '\0');
  compress2(reinterpret_cast<Bytef*>(deflated.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
            bytes.size(), Z_BEST_COMPRESSION);
  deflated.resize(size);
  return deflated;
}

// A grey 1 x 1 picture after `chunks` compressed texts of almost 8 MB each, which take a few KB each in the file.
std::string PngWithTexts(int chunks) {
  const auto header = Png(Bitmap(1, 1, {128, 128, 128, 255}), true);
  const auto afterHeader = 8 + 25;
  const auto text = PngChunkOf("zTXt", "Comment\0\0"s + Deflated(std::string(7'900'000, 'a')));
  std::string file = header.substr(0, afterHeader);
  for (int chunk = 0; chunk < chunks; ++chunk) file += text;
  return file + header.substr(afterHeader);
}

std::uint64_t KibOfMemory(std::string_view field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with(field)) return std::stoull(line.substr(field.size()));
  }
  return 0;
}

// How far `work` raises the process's resident memory above what it holds before.
std::uint64_t PeakKibOf(const std::function<void()>& work) {
  std::ofstream("/proc/self/clear_refs") << "5";  // restarts the peak from what is resident now
  const auto before = KibOfMemory("VmRSS:");
  work();
  return KibOfMemory("VmHWM:") - std::min(before, KibOfMemory("VmHWM:"));
}

class PictureDecoderTest : public testing::Test {
 protected:
  PictureDecoderTest() { UseDesktopImageDecoder(); }

  Task<ui::Sprite> Load(const std::string& name, std::string file, ui::ImageLoader::Limits limits) {
    Server.Get("/" + name, [file = std::move(file)](auto&) { return StudioReply::Text(file); });
    return ui::ImageLoader::Load(Server.Url("/" + name), limits);
  }

  StudioServer Server;
  test::TempFolder Folder;
};

// Red, green and blue bands from the bottom, wide enough to keep their colour in a JPEG file.
TEST_F(PictureDecoderTest, DecodesEachFormatWithTheBottomRowFirst) {
  Bitmap picture(16, 48);
  constexpr Pixel kBands[] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 16; ++x) picture.At(x, y) = kBands[y / 16];
  }
  SavePng(picture, Folder / "picture.png");
  Bitmap topDown = picture.UpsideDown();
  ASSERT_EQ(IMG_SaveJPG(SurfaceOver(topDown).get(), (Folder / "picture.jpg").c_str(), 100), 0);
  const auto jpeg = ReadFileBytes(Folder / "picture.jpg");
  const std::pair<std::string, std::string> files[] = {
      {"png", ReadFileBytes(Folder / "picture.png")},
      {"palette png", Png(picture, true)},
      {"interlaced png", Png(picture, false)},
      {"jpg", jpeg},
      {"jpg with bytes before its frame, which libjpeg skips",
       std::string(jpeg).insert(jpeg.find("\xFF\xC0"), "\x12\x34")},
      {"webp", Webp(picture)},
      {"gif", Gif(picture)},
  };
  for (const auto& [name, file] : files) {
    const auto decoded = test::Await(Load(name, file, {.MostBytes = 4096, .MostPixels = 768}));
    ASSERT_EQ(decoded->Picture.Width() * decoded->Picture.Height(), 768) << name;
    for (const int band : {0, 1, 2}) {
      const auto pixel = decoded->Picture.At(8, band * 16 + 8);
      EXPECT_GT((std::array{pixel.R, pixel.G, pixel.B}[band]), 200) << name << " band " << band;
    }
  }
}

TEST_F(PictureDecoderTest, AJpegOfMoreScansThanItsLimitFailsBeforeItsPassesAreSpent) {
  const auto base = Jpeg(256, 256, 128);
  const auto failure =
      test::AwaitFailure(Load("many", WithLastScanRepeated(base, 3000), {.MostBytes = 1 << 20, .MostPixels = 1 << 16}));
  EXPECT_EQ(KindOf(failure), ErrorKind::InvalidData);
  EXPECT_THAT(MessageOf(failure), testing::HasSubstr("has 3006 scans, more than its limit of 64."));
  // The decoder's own count, for what reaches it.
  const auto meant = WithLastScanRepeated(base, 1);
  EXPECT_EQ(DecodePicture(meant, {.MostPixels = 1 << 16, .MostScans = 7}).Width(), 256);
  EXPECT_EQ(test::KindThrownBy([&] { DecodePicture(meant, {.MostPixels = 1 << 16, .MostScans = 6}); }),
            ErrorKind::InvalidData);
}

// libjpeg's own progression reads each coefficient about three times; three more refinements of every coefficient
// read them more often than that, in few scans, as arithmetic coding makes expensive.
TEST_F(PictureDecoderTest, AJpegWhoseScansReadItsCoefficientsTooOftenFails) {
  const auto refined = WithLastScanRepeated(Jpeg(256, 256, 128), 3);
  try {
    DecodePicture(refined, {.MostPixels = 1 << 16, .MostScans = 64});
    ADD_FAILURE() << "decoded";
  } catch (const Error& error) {
    EXPECT_EQ(error.Kind(), ErrorKind::InvalidData);
    EXPECT_THAT(error.what(), testing::HasSubstr("its scans read its coefficients more often than encoders write"));
  }
}

// libjpeg's eighths: 1/8 of 256 x 192 would not cover 40 pixels across, 2/8 does; the loader then averages it down.
TEST_F(PictureDecoderTest, AJpegIsDecodedAtTheScaleThatCoversItsFit) {
  const auto file = Jpeg(256, 192, 200);
  const auto decoded = DecodePicture(file, {.Fit = {40, 10}, .MostPixels = 1 << 16, .MostScans = 64});
  EXPECT_EQ(decoded.Width(), 64);
  EXPECT_EQ(decoded.Height(), 48);
  EXPECT_NEAR(decoded.At(20, 5).G, 200, 2);
  const auto fitted = test::Await(Load("grey", file, {.MostBytes = 1 << 20, .MostPixels = 1 << 16, .Fit = {40, 10}}));
  EXPECT_EQ(fitted->Picture.Width(), 40);
  EXPECT_EQ(fitted->Picture.Height(), 10);
  EXPECT_NEAR(fitted->Picture.At(39, 9).G, 200, 2);
}

TEST_F(PictureDecoderTest, AJpegInInksHasTheirColours) {
  const auto red = DecodePicture(Jpeg(16, 16, 0, {{255, 0, 0, 255}}), {.MostPixels = 256, .MostScans = 64}).At(8, 8);
  EXPECT_GT(red.R, 240);
  EXPECT_LT(red.G, 15);
  EXPECT_LT(red.B, 15);
  EXPECT_EQ(red.A, 255);
}

// Decodes that would go on for a while, through millions of rows, end as soon as a stop is requested: in this
// process between rows, and in the decoding process at once.
TEST_F(PictureDecoderTest, AJpegPngOrGifDecodeEndsWhenTheAppQuits) {
  const auto inEnvelope = [](std::string_view bytes, const ui::DecodeRequest& request) {
    return DecodePictureInEnvelope(bytes, request);
  };
  for (const ui::ImageLoader::Decoder& decoder :
       {ui::ImageLoader::Decoder(DecodePicture), ui::ImageLoader::Decoder(inEnvelope)}) {
    for (const auto& file : {Jpeg(2048, 8192, 128),
                             WritePng({.Width = 16, .Height = 999999, .Colours = PNG_COLOR_TYPE_GRAY},
                                      [row = std::vector<png_byte>(16)](int) { return row.data(); }),
                             GifOfOneColour(256, 65535)}) {
      std::stop_source quitting;
      std::optional<ErrorKind> thrown;
      std::thread decoding([&] {
        const ui::DecodeRequest request{
            .Fit = {1, 1}, .MostPixels = 1 << 24, .MostScans = 64, .Stop = quitting.get_token()};
        thrown = test::KindThrownBy([&] { decoder(file, request); });
      });
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      quitting.request_stop();
      decoding.join();
      EXPECT_EQ(thrown, ErrorKind::Cancelled) << file.substr(0, 4);
    }
  }
}

// Interlaced files too, unless the fit is too close to the whole picture to gain from it.
TEST_F(PictureDecoderTest, APngOrGifIsDecodedIntoItsFit) {
  Bitmap halves(8, 6, {255, 0, 0, 255});
  for (int y = 0; y < 6; ++y) {
    for (int x = 4; x < 8; ++x) halves.At(x, y) = {0, 0, 255, 255};
  }
  Bitmap bands(64, 48);
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 64; ++x) bands.At(x, y) = {std::uint8_t(x * 4), std::uint8_t(y * 5), 255, 255};
  }
  const struct {
    std::string Name, File;
    const Bitmap& Picture;
    ui::PictureSize Fit;
  } cases[] = {
      {"png", Png(halves, true), halves, {2, 3}},
      {"interlaced png near its fit", Png(halves, false), halves, {2, 3}},
      {"interlaced png", Png(bands, false), bands, {5, 7}},
      {"gif", Gif(halves), halves, {2, 3}},
      {"interlaced gif", Gif(halves, true), halves, {1, 1}},
  };
  for (const auto& [name, file, picture, fit] : cases) {
    const auto decoded = DecodePicture(file, {.Fit = fit, .MostPixels = 64 * 48});
    const bool whole = name.ends_with("near its fit");
    EXPECT_EQ(decoded, whole ? picture : ui::ScaledToFit(picture, fit)) << name;
  }
}

// A header reader that stops at a byte that is no block would find a 1 x 1 picture, where a decoder that skips it
// would allocate the frame; and a frame past its screen would be larger than the size the loader checked.
TEST_F(PictureDecoderTest, AGifThatTwoReadersWouldReadDifferentlyFailsBeforeItsFrameIsAllocated) {
  const std::pair<std::string, std::string> files[] = {
      {"a frame after a byte that is no block", GifOfLargeFrame(3000, "\0"s)},
      {"a frame past its screen", GifOfLargeFrame(3000, "")},
  };
  for (const auto& [name, file] : files) {
    const auto failure = test::AwaitFailure(Load(name, file, {.MostBytes = 4096, .MostPixels = 64}));
    EXPECT_EQ(KindOf(failure), ErrorKind::InvalidData) << name;
  }
}

// Whatever the loader read before, each decoder reads the size itself and allocates nothing past the limit.
TEST_F(PictureDecoderTest, EachDecoderRefusesAPictureBeyondThePixelLimitOrItsHeadersSize) {
  Bitmap picture(16, 8, {0, 128, 0, 255});
  const std::pair<std::string, std::string> files[] = {
      {"png", Png(picture, true)},
      {"jpg", Jpeg(16, 8, 128)},
      {"webp", Webp(picture)},
      {"gif", Gif(picture)},
  };
  for (const auto& [name, file] : files) {
    EXPECT_EQ(DecodePicture(file, {.MostPixels = 128, .MostScans = 64}).Width(), 16) << name;
    try {
      DecodePicture(file, {.MostPixels = 127, .MostScans = 64});
      ADD_FAILURE() << name << " decoded";
    } catch (const Error& error) {
      EXPECT_EQ(error.Kind(), ErrorKind::InvalidData) << name;
      EXPECT_THAT(error.what(), testing::HasSubstr("it is 16 x 8 pixels, more than its limit of 127.")) << name;
    }
  }
  EXPECT_EQ(test::KindThrownBy([&] { DecodePicture(GifOfLargeFrame(3000, ""), {.MostPixels = 1 << 24}); }),
            ErrorKind::InvalidData);
}

// libpng would inflate each text and keep up to a thousand of them: half a gigabyte here, for a 1 x 1 picture.
TEST_F(PictureDecoderTest, APngReadsNoChunkThatAPictureDoesNotNeed) {
  const auto file = PngWithTexts(64);
  ASSERT_LT(file.size(), 1u << 20);
  ui::Sprite decoded;
  const auto peakKib = PeakKibOf(
      [&] { decoded = test::Await(Load("texts", file, {.MostBytes = 1 << 20, .MostPixels = 1, .Fit = {48, 48}})); });
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->Picture.At(0, 0), (Pixel{128, 128, 128, 255}));
  EXPECT_LT(peakKib, 64 * 1024);
}

// libwebp builds the tables of every group of codes that a lossless file uses before its first pixel: for 32,768
// groups, one for each block of 4 x 4 pixels, 387 MB, which the decoding process refuses while this one never sees it.
TEST_F(PictureDecoderTest, ALosslessWebpOfManyGroupsOfCodesFailsWithinTheEnvelope) {
  const auto file = WebpOfManyGroups(1024, 512, 32768, false, true);
  ASSERT_LT(file.size(), 256u << 10);
  Task<ui::Sprite> load;
  const auto peakKib = PeakKibOf([&] {
    load = Load("groups", file, {.MostBytes = 1 << 20, .MostPixels = 1024 * 512, .Fit = {48, 48}});
    test::WaitUntil([&] { return load.IsDone(); });
  });
  const auto failure = test::AwaitFailure(load);
  EXPECT_EQ(KindOf(failure), ErrorKind::InvalidData);
  EXPECT_EQ(MessageOf(failure), "Cannot decode a picture: it needs more memory than a picture may take.");
  EXPECT_LT(peakKib, 16 * 1024);
}

// The system counts the decoding process's time, whatever the library does: a decode that passes it fails with that
// reason once it does, and the next decode has a process of its own.
TEST_F(PictureDecoderTest, ADecodeThatTakesLongerThanItsProcessorTimeFails) {
  const auto slow = Jpeg(2048, 8192, 128);
  const ui::DecodeRequest request{.Fit = {1, 1}, .MostPixels = 1 << 24, .MostScans = 64};
  const std::chrono::milliseconds brief{20};
  try {
    DecodePictureInEnvelope(slow, request, brief);
    ADD_FAILURE() << "decoded";
  } catch (const Error& error) {
    EXPECT_EQ(error.Kind(), ErrorKind::InvalidData);
    EXPECT_STREQ(error.what(), "Cannot decode a picture: it takes more than 0.02 s of processor time.");
  }
  EXPECT_EQ(DecodePictureInEnvelope(Jpeg(16, 16, 128), request, brief), Bitmap(1, 1, {128, 128, 128, 255}));
}

// libpng would inflate whatever follows the last row, a gigabyte of zeros for a file of a megabyte, and read on
// to the end of the file, which here is cut off.
TEST_F(PictureDecoderTest, APngIsReadNoFurtherThanItsLastRow) {
  const auto file = PngWithDataPastItsRows(64, 64 << 20, true);
  ASSERT_LT(file.size(), 128u << 10);
  const auto decoded = DecodePicture(file, {.Fit = {48, 48}, .MostPixels = 64 * 64});
  EXPECT_EQ(decoded.Width(), 48);
  EXPECT_EQ(decoded.At(47, 47), (Pixel{128, 128, 128, 255}));
}

// libpng holds two rows of eight bytes a pixel for 16-bit colours, 64 MB each for a row of 4 million pixels, which is
// within the pixel limit; interlaced or not, such a row is refused before it is allocated.
TEST_F(PictureDecoderTest, APngWhoseRowsLibpngCannotHoldInItsShareFails) {
  constexpr std::uint32_t kWidth = 4'000'000;
  for (const bool interlaced : {false, true}) {
    const auto file = PngOfOneLongRow(kWidth, interlaced);
    ASSERT_LT(file.size(), 64u << 10);
    std::optional<std::string> message;
    const auto peakKib = PeakKibOf([&] {
      try {
        DecodePicture(file, {.Fit = {48, 48}, .MostPixels = kWidth});
      } catch (const Error& error) {
        message = error.what();
      }
    });
    EXPECT_EQ(message, "Cannot decode a PNG picture: it needs more memory than a picture may take.") << interlaced;
    EXPECT_LT(peakKib, 16 * 1024) << interlaced;
  }
}

// Where a browser would show the rows that came, every format fails alike: the loader has the whole body or none.
TEST_F(PictureDecoderTest, AFileThatEndsBeforeItsPictureIsWholeFailsInEveryFormat) {
  Bitmap picture(64, 64);
  for (int index = 0; auto& pixel : picture.Pixels()) pixel = {std::uint8_t(index * 7), std::uint8_t(index++), 99, 255};
  const std::pair<std::string, std::string> files[] = {
      {"png", Png(picture, true)}, {"interlaced png", Png(picture, false)},
      {"jpg", Jpeg(64, 64, 77)},   {"webp", Webp(picture)},
      {"gif", Gif(picture)},
  };
  for (const auto& [name, whole] : files) {
    const auto cut = whole.substr(0, whole.size() * 3 / 4);
    try {
      DecodePicture(cut, {.MostPixels = 64 * 64, .MostScans = 64});
      ADD_FAILURE() << name << " decoded";
    } catch (const Error& error) {
      EXPECT_EQ(error.Kind(), ErrorKind::InvalidData) << name;
      EXPECT_THAT(error.what(), testing::HasSubstr(": the file ends before its picture is whole.")) << name;
    }
  }
}

}  // namespace
}  // namespace quillmoor::host
