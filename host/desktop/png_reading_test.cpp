#include <SDL_image.h>
#include <gtest/gtest.h>

#include "quillmoor/platform/base/png.h"

namespace quillmoor::host {
namespace {

// Here, because this is the one layer with a PNG reader that shares no code with the library's writer.
TEST(Png, AnotherReaderFindsEveryPixelWithTheTopRowFirst) {
  Bitmap picture(301, 3);
  for (int index = 0; auto& pixel : picture.Pixels()) {
    const auto shade = [&](int step) { return static_cast<std::uint8_t>(index * step); };
    pixel = {shade(1), shade(7), shade(31), 255};
    ++index;
  }
  const auto file = EncodePng(picture);

  using Surface = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;
  const Surface read(IMG_Load_RW(SDL_RWFromConstMem(file.data(), static_cast<int>(file.size())), 1), SDL_FreeSurface);
  ASSERT_TRUE(read) << IMG_GetError();
  Bitmap topDown(read->w, read->h);
  ASSERT_EQ(SDL_ConvertPixels(read->w, read->h, read->format->format, read->pixels, read->pitch, SDL_PIXELFORMAT_RGBA32,
                              topDown.Pixels().data(), read->w * sizeof(Pixel)),
            0);
  EXPECT_TRUE(topDown.UpsideDown() == picture);
}

}  // namespace
}  // namespace quillmoor::host
