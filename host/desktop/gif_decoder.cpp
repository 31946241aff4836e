#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include <fmt/format.h>
#include <gif_lib.h>

#include "host/desktop/picture_formats.h"
#include "quillmoor/platform/ui/picture_decoding.h"

namespace quillmoor::host {
namespace {

[[noreturn]] void FailGif(std::string_view why) {
  throw Error(ErrorKind::InvalidData, fmt::format("Cannot decode a GIF picture: {}.", why));
}

// What giflib has still to read of the file, and whether it asked for more than there was.
struct GifInput {
  std::string_view Left;
  bool RanOut = false;
};

[[noreturn]] void FailGif(int error, const GifInput& input) {
  if (input.RanOut || error == D_GIF_ERR_EOF_TOO_SOON) FailGif(kEndsEarly);
  if (error == D_GIF_ERR_NOT_ENOUGH_MEM) FailGif(kNeedsMoreMemory);
  const char* why = GifErrorString(error);
  FailGif(why ? why : "it is damaged");
}

[[noreturn]] void FailGif(const GifFileType& gif) {
  FailGif(gif.Error, *static_cast<const GifInput*>(gif.UserData));
}

int ReadGifBytes(GifFileType* gif, GifByteType* into, int count) {
  auto& input = *static_cast<GifInput*>(gif->UserData);
  const auto wanted = static_cast<std::size_t>(std::max(count, 0));
  const auto taken = std::min(wanted, input.Left.size());
  input.RanOut = input.RanOut || taken < wanted;
  std::memcpy(into, input.Left.data(), taken);
  input.Left.remove_prefix(taken);
  return static_cast<int>(taken);
}

struct CloseGif {
  void operator()(GifFileType* gif) const { DGifCloseFile(gif, nullptr); }
};
using GifFile = std::unique_ptr<GifFileType, CloseGif>;

// Skips an extension; a graphic control block tells which colour of the next frame is transparent, if any.
void ReadExtension(GifFileType& gif, std::optional<int>& transparent) {
  int code = 0;
  GifByteType* block = nullptr;
  if (DGifGetExtension(&gif, &code, &block) == GIF_ERROR) FailGif(gif);
  for (bool first = true; block; first = false) {
    GraphicsControlBlock control;
    if (first && code == GRAPHICS_EXT_FUNC_CODE && DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK) {
      transparent.reset();
      if (control.TransparentColor != NO_TRANSPARENT_COLOR) transparent = control.TransparentColor;
    }
    if (DGifGetExtensionNext(&gif, &block) == GIF_ERROR) FailGif(gif);
  }
}

// The frame's rows in the order the file holds them, each as pixels of the screen's width, the frame's columns in
// place and the rest clear.
class FrameRows {
 public:
  FrameRows(GifFileType& gif, std::optional<int> transparent)
      : _gif(gif), _frame(gif.Image), _indices(_frame.Width), _row(gif.SWidth) {
    const ColorMapObject* map = _frame.ColorMap ? _frame.ColorMap : gif.SColorMap;
    if (!map) FailGif("it has no colours");
    _colours.assign(256, Pixel{});
    for (int index = 0; index < std::min(map->ColorCount, 256); ++index) {
      const GifColorType colour = map->Colors[index];
      _colours[index] = {colour.Red, colour.Green, colour.Blue, 255};
    }
    if (transparent) _colours[*transparent] = {};
  }

  std::span<const Pixel> Next() {
    if (DGifGetLine(&_gif, _indices.data(), _frame.Width) == GIF_ERROR) FailGif(_gif);
    for (int x = 0; x < _frame.Width; ++x) _row[_frame.Left + x] = _colours[_indices[x]];
    return _row;
  }

 private:
  GifFileType& _gif;
  const GifImageDesc& _frame;
  std::vector<GifPixelType> _indices;
  std::vector<Pixel> _row;
  std::vector<Pixel> _colours;
};

// The rows of each pass of an interlaced frame, counted from its top.
constexpr struct {
  int First, Step;
} kInterlacePasses[] = {{0, 8}, {4, 8}, {2, 4}, {1, 2}};

// Calls `row(y)` for each row of the frame in the order its passes hold them.
template <class Row>
void ForEachInterlacedRow(const GifImageDesc& frame, const ui::DecodeRequest& request, Row row) {
  for (const auto pass : kInterlacePasses) {
    for (int y = pass.First; y < frame.Height; y += pass.Step) {
      ThrowIfStopped(request.Stop);
      row(y);
    }
  }
}

// Rows that come in passes land all over the screen, which is then held whole unless the fit is much smaller; else the
// screen is fitted row by row.
Bitmap DecodeFrame(GifFileType& gif, std::optional<int> transparent, const ui::DecodeRequest& request) {
  const GifImageDesc& frame = gif.Image;
  FrameRows rows(gif, transparent);
  const std::vector<Pixel> clear(gif.SWidth);
  if (frame.Interlace && ui::ScatteredFitter::SavesMemory(gif.SWidth, gif.SHeight, request.Fit)) {
    ui::ScatteredFitter fitter(gif.SWidth, gif.SHeight, request.Fit);
    ForEachInterlacedRow(frame, request, [&](int y) {
      const auto row = rows.Next();
      for (int x = frame.Left; x < frame.Left + frame.Width; ++x) fitter.Add(x, frame.Top + y, row[x]);
    });
    return fitter.Take();
  }
  if (frame.Interlace) {
    Bitmap screen(gif.SWidth, gif.SHeight);
    ForEachInterlacedRow(
        frame, request, [&](int y) { std::ranges::copy(rows.Next(), &screen.At(0, gif.SHeight - 1 - frame.Top - y)); });
    return screen;
  }
  ui::RowFitter fitter(gif.SWidth, gif.SHeight, request.Fit);
  for (int y = 0; y < gif.SHeight; ++y) {
    ThrowIfStopped(request.Stop);
    const bool inFrame = y >= frame.Top && y < frame.Top + frame.Height;
    fitter.Add(inFrame ? rows.Next() : std::span<const Pixel>(clear));
  }
  return fitter.Take();
}

// Everything the decoder allocates for the frame follows from the screen, which the frame must lie within.
void CheckFrame(const GifFileType& gif) {
  const GifImageDesc& frame = gif.Image;
  const bool within = frame.Left >= 0 && frame.Top >= 0 && frame.Width > 0 && frame.Height > 0 &&
                      frame.Left + frame.Width <= gif.SWidth && frame.Top + frame.Height <= gif.SHeight;
  if (!within) {
    FailGif(fmt::format("its first frame, {} x {} at ({}, {}), reaches past its screen of {} x {}", frame.Width,
                        frame.Height, frame.Left, frame.Top, gif.SWidth, gif.SHeight));
  }
}

}  // namespace

Bitmap DecodeGif(std::string_view bytes, const ui::DecodeRequest& request) {
  int error = D_GIF_SUCCEEDED;
  GifInput input{bytes};
  const GifFile gif(DGifOpen(&input, ReadGifBytes, &error));
  if (!gif) FailGif(error, input);
  CheckDecodedSize({static_cast<std::uint32_t>(gif->SWidth), static_cast<std::uint32_t>(gif->SHeight)}, bytes, request,
                   "GIF");
  std::optional<int> transparent;
  for (;;) {
    ThrowIfStopped(request.Stop);
    GifRecordType record = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif.get(), &record) == GIF_ERROR) FailGif(*gif);
    if (record == EXTENSION_RECORD_TYPE) {
      ReadExtension(*gif, transparent);
    } else if (record == IMAGE_DESC_RECORD_TYPE) {
      if (DGifGetImageDesc(gif.get()) == GIF_ERROR) FailGif(*gif);
      CheckFrame(*gif);
      return DecodeFrame(*gif, transparent, request);
    } else {
      FailGif("it ends before its first frame");
    }
  }
}

}  // namespace quillmoor::host
