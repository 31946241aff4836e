#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "quillmoor/platform/ui/image_loader.h"

// Where the image loader's decodes run, and how a picture is fitted, which a decoder may do itself. Any thread may
// call these.

namespace quillmoor::ui {

// Decodes on one of two threads that serve nothing else, so that however long a decode takes, no worker waits for it,
// and no more than two decodes take memory at once; the others wait in line, holding no thread. The picture comes
// fitted to `request.Fit`, and the task completes on a worker. When the app quits, the decode that runs is asked to
// stop and those in line are dropped.
Task<Bitmap> DecodeApart(ImageLoader::Decoder decoder, std::string bytes, DecodeRequest request);

// Pixels that something else owns, such as a decoder's output.
struct PixelRows {
  const Pixel* Bottom = nullptr;  // the left pixel of the bottom row
  std::ptrdiff_t Stride = 0;      // from a pixel to the one above it, less than 0 where the top row comes first
  int Width = 0;
  int Height = 0;

  static PixelRows Of(const Bitmap& picture) {
    return {picture.Pixels().data(), picture.Width(), picture.Width(), picture.Height()};
  }
};

// The sums that a fitted pixel is the average of, each colour weighed by its opacity.
struct PixelSums {
  std::uint64_t Red = 0, Green = 0, Blue = 0, Opacity = 0;

  void Add(Pixel pixel) {
    Red += std::uint64_t{pixel.R} * pixel.A;
    Green += std::uint64_t{pixel.G} * pixel.A;
    Blue += std::uint64_t{pixel.B} * pixel.A;
    Opacity += pixel.A;
  }

  // Over `cells` pixels, where those not added are clear.
  Pixel Average(std::uint64_t cells) const;
};

// A picture averaged down to a fit along each axis where it is larger, from rows that come one at a time, so that a
// decoder need never hold the whole picture.
class RowFitter {
 public:
  RowFitter(int width, int height, PictureSize fit);

  // The next row from the top, of `width` pixels.
  void Add(std::span<const Pixel> row);

  // Once every row is in.
  Bitmap Take() { return std::move(_fitted); }

 private:
  void Emit(int fittedRow);

  int _width;
  int _height;
  int _rowsAdded = 0;
  int _rowsOfFittedRow = 0;
  Bitmap _fitted;
  std::vector<PixelSums> _sums;  // of the fitted row that the rows added last are part of
};

// The same average from pixels that come in any order, as the passes of an interlaced file give them. It holds the
// sums of every fitted pixel, 32 bytes each, so it takes less than the whole picture only where the fit is much
// smaller: see SavesMemory.
class ScatteredFitter {
 public:
  ScatteredFitter(int width, int height, PictureSize fit);

  static bool SavesMemory(int width, int height, PictureSize fit);

  // The pixel at column `x` of row `y`, counted from the top.
  void Add(int x, int y, Pixel pixel);

  // Once every pixel is in; those never added are clear.
  Bitmap Take() const;

 private:
  int _width;
  int _height;
  int _fittedWidth;
  int _fittedHeight;
  std::vector<PixelSums> _sums;  // the top row first
};

Bitmap ScaledToFit(const PixelRows& picture, PictureSize fit);
Bitmap ScaledToFit(Bitmap picture, PictureSize fit);

}  // namespace quillmoor::ui
