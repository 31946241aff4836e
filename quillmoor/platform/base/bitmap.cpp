/*
 * Keeps a picture as one flat run of pixels, row after row, and checks coordinates before they
 * become an index.
 */
#include "quillmoor/platform/base/bitmap.h"

#include <algorithm>

#include "quillmoor/platform/base/error.h"

namespace quillmoor {

Pixel Pixel::From(const Color& color) {
  // Clamped first, since a float outside the byte's range has no defined conversion; the added
  // half rounds to nearest, so 0.5 gives 128.
  const auto byte = [](float channel) { return static_cast<std::uint8_t>(std::clamp(channel, 0.f, 1.f) * 255 + 0.5f); };
  return {byte(color.R), byte(color.G), byte(color.B), byte(color.A)};
}

Bitmap::Bitmap(int width, int height, Pixel fill) : _width(width), _height(height) {
  if (width < 0 || height < 0) throw Error(ErrorKind::InvalidArgument, "A picture cannot have a negative size");
  _pixels.assign(static_cast<std::size_t>(width) * height, fill);
}

Bitmap Bitmap::UpsideDown() const {
  Bitmap flipped(_width, _height);
  for (std::ptrdiff_t y = 0; y < _height; ++y) {
    // Row y ends up y rows before the end: of three rows, row 0 becomes row 2.
    std::copy_n(_pixels.begin() + y * _width, _width, flipped._pixels.end() - (y + 1) * _width);
  }
  return flipped;
}

std::size_t Bitmap::IndexOf(int x, int y) const {
  if (x < 0 || x >= _width || y < 0 || y >= _height) {
    throw Error(ErrorKind::OutOfRange, "The pixel lies outside the picture");
  }
  return static_cast<std::size_t>(y) * _width + x;
}

}  // namespace quillmoor
