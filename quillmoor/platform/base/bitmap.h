#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "quillmoor/platform/base/color.h"

namespace quillmoor {

struct Pixel {
  std::uint8_t R = 0;
  std::uint8_t G = 0;
  std::uint8_t B = 0;
  std::uint8_t A = 0;

  static Pixel From(const Color& color);
  bool operator==(const Pixel&) const = default;
};

// A picture in memory, whose rows count from the bottom. A plain value.
class Bitmap {
 public:
  Bitmap() = default;

  // Throws when a side is negative.
  Bitmap(int width, int height, Pixel fill = {});

  int Width() const { return _width; }
  int Height() const { return _height; }

  // These throw outside the picture.
  Pixel& At(int x, int y) { return _pixels[IndexOf(x, y)]; }
  Pixel At(int x, int y) const { return _pixels[IndexOf(x, y)]; }

  std::span<Pixel> Pixels() { return _pixels; }
  std::span<const Pixel> Pixels() const { return _pixels; }

  Bitmap UpsideDown() const;

  bool operator==(const Bitmap&) const = default;

 private:
  std::size_t IndexOf(int x, int y) const;

  int _width = 0;
  int _height = 0;
  std::vector<Pixel> _pixels;
};

}  // namespace quillmoor
