#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <vector>

#include <fmt/format.h>
#include <png.h>

#include "host/desktop/picture_formats.h"
#include "quillmoor/platform/base/action.h"
#include "quillmoor/platform/ui/picture_decoding.h"

namespace quillmoor::host {
namespace {

// What one chunk that a picture needs may hold: a palette is at most 768 bytes, and the data is read in pieces.
constexpr png_alloc_size_t kMostPngChunkBytes = 64 * 1024;
// What libpng may allocate for one picture: two rows at up to eight bytes a pixel, its inflater, and what it keeps
// of the file while a chunk is incomplete. A picture at the pixel limit takes well under a megabyte, a row of half a
// million pixels all of it, and a row as long as the whole limit would take 130 MB.
constexpr std::size_t kMostPngLibraryBytes = 8 << 20;
// libpng is handed the file a piece at a time, and a stop is seen between pieces and between rows.
constexpr std::size_t kPngPieceBytes = 64 * 1024;

// One PNG decode, which libpng's callbacks find through their pointers. libpng fails by jumping back past whatever the
// frames in between hold, so whatever has a destructor lives here, and a failure of ours is kept to be thrown after.
struct PngDecode {
  png_structp Png = nullptr;
  png_infop Info = nullptr;
  const ui::DecodeRequest* Request = nullptr;
  std::string_view Bytes;
  std::jmp_buf Failed{};
  char Message[256] = {};
  std::exception_ptr Thrown;
  std::size_t Allocated = 0;
  bool OverBudget = false;
  // Once the header is read.
  int Width = 0;
  int Height = 0;
  int Passes = 1;
  std::uint64_t RowsLeft = 0;
  std::vector<Pixel> Row;
  // For a picture that is not interlaced, and for one whose passes land all over it.
  std::optional<ui::RowFitter> Fitter;
  std::optional<ui::ScatteredFitter> Scattered;
  std::optional<Bitmap> Whole;
};

PngDecode& DecodeOf(png_structp png) {
  return *static_cast<PngDecode*>(png_get_progressive_ptr(png));
}

[[noreturn]] void FailPng(png_structp png, png_const_charp message) {
  auto& decode = *static_cast<PngDecode*>(png_get_error_ptr(png));
  const auto why = decode.OverBudget ? kNeedsMoreMemory.data() : message;
  std::snprintf(decode.Message, sizeof decode.Message, "%s", why);
  std::longjmp(decode.Failed, 1);
}

// As for JPEG files.
void IgnorePngWarning(png_structp, png_const_charp) {}

// Each block starts with its size, so that what is freed is counted off.
constexpr std::size_t kBlockHeader = alignof(std::max_align_t);

png_voidp AllocatePng(png_structp png, png_alloc_size_t size) {
  auto& decode = *static_cast<PngDecode*>(png_get_mem_ptr(png));
  auto* block =
      size <= kMostPngLibraryBytes - decode.Allocated ? static_cast<char*>(std::malloc(kBlockHeader + size)) : nullptr;
  if (!block) {
    decode.OverBudget = true;
    return nullptr;
  }
  decode.Allocated += size;
  std::memcpy(block, &size, sizeof size);
  return block + kBlockHeader;
}

void FreePng(png_structp png, png_voidp pointer) {
  if (!pointer) return;
  auto& decode = *static_cast<PngDecode*>(png_get_mem_ptr(png));
  auto* block = static_cast<char*>(pointer) - kBlockHeader;
  png_alloc_size_t size = 0;
  std::memcpy(&size, block, sizeof size);
  decode.Allocated -= size;
  std::free(block);
}

// Runs `work`, which may throw, where libpng calls back; a failure jumps back out of libpng.
template <class Work>
void Guarded(PngDecode& decode, Work work) {
  try {
    work();
    return;
  } catch (...) {
    decode.Thrown = std::current_exception();
  }
  png_error(decode.Png, "the decoder failed");
}

// The rows of every pass that has any pixels, which libpng gives in turn.
std::uint64_t RowsOfAllPasses(const PngDecode& decode) {
  if (decode.Passes == 1) return static_cast<std::uint64_t>(decode.Height);
  std::uint64_t rows = 0;
  for (int pass = 0; pass < decode.Passes; ++pass) {
    const auto width = static_cast<png_uint_32>(decode.Width), height = static_cast<png_uint_32>(decode.Height);
    if (PNG_PASS_COLS(width, pass) > 0) rows += PNG_PASS_ROWS(height, pass);
  }
  return rows;
}

// The header: the size is checked before libpng allocates its rows, and the changes give every picture as four bytes
// a pixel in the order of Pixel.
void OnPngHeader(png_structp png, png_infop info) {
  auto& decode = DecodeOf(png);
  decode.Width = static_cast<int>(png_get_image_width(png, info));
  decode.Height = static_cast<int>(png_get_image_height(png, info));
  const bool interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
  decode.Passes = interlaced ? PNG_INTERLACE_ADAM7_PASSES : 1;
  Guarded(decode, [&] {
    const ui::PictureSize size{static_cast<std::uint32_t>(decode.Width), static_cast<std::uint32_t>(decode.Height)};
    CheckDecodedSize(size, decode.Bytes, *decode.Request, "PNG");
  });
  png_set_expand(png);
  png_set_scale_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  png_read_update_info(png, info);
  decode.RowsLeft = RowsOfAllPasses(decode);
  Guarded(decode, [&] {
    decode.Row.resize(static_cast<std::size_t>(decode.Width));
    if (interlaced && ui::ScatteredFitter::SavesMemory(decode.Width, decode.Height, decode.Request->Fit)) {
      decode.Scattered.emplace(decode.Width, decode.Height, decode.Request->Fit);
    } else if (interlaced) {
      decode.Whole.emplace(decode.Width, decode.Height);
    } else {
      decode.Fitter.emplace(decode.Width, decode.Height, decode.Request->Fit);
    }
  });
}

// A row of the picture, or of one of its passes, the top one first.
void OnPngRow(png_structp png, png_bytep row, png_uint_32 number, int pass) {
  auto& decode = DecodeOf(png);
  if (decode.Request->Stop.stop_requested()) png_error(png, "the app is quitting");
  if (!row || decode.RowsLeft == 0) return;
  --decode.RowsLeft;
  if (decode.Fitter) {
    std::memcpy(decode.Row.data(), row, decode.Row.size() * sizeof(Pixel));
    decode.Fitter->Add(decode.Row);
    return;
  }
  const auto y = static_cast<int>(PNG_ROW_FROM_PASS_ROW(number, pass));
  const auto columns = static_cast<int>(PNG_PASS_COLS(static_cast<png_uint_32>(decode.Width), pass));
  for (int column = 0; column < columns; ++column) {
    const auto x = static_cast<int>(PNG_COL_FROM_PASS_COL(static_cast<png_uint_32>(column), pass));
    Pixel pixel;
    std::memcpy(&pixel, row + std::size_t(column) * sizeof(Pixel), sizeof(Pixel));
    if (decode.Scattered) {
      decode.Scattered->Add(x, y, pixel);
    } else {
      decode.Whole->At(x, decode.Height - 1 - y) = pixel;
    }
  }
}

bool RowsToCome(const PngDecode& decode) {
  return decode.RowsLeft > 0 || (!decode.Fitter && !decode.Scattered && !decode.Whole);
}

// A picture needs its header, palette, transparency and data; no other chunk is read into memory, let alone inflated
// (a cache of one chunk keeps none), and no side may pass the pixel limit.
void LimitPng(png_structp png, const ui::DecodeRequest& request) {
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  constexpr png_uint_32 kLongestSide = PNG_UINT_31_MAX;
  const auto side = static_cast<png_uint_32>(std::min<std::uint64_t>(request.MostPixels, kLongestSide));
  png_set_user_limits(png, side, side);
  png_set_chunk_cache_max(png, 1);
  png_set_chunk_malloc_max(png, kMostPngChunkBytes);
}

// Hands libpng the file until its last row is in; the data after it, which libpng would go on inflating, is never
// read. Gives false, with the reason in `decode`, for a file that fails.
bool ReadPng(PngDecode& decode) {
  if (setjmp(decode.Failed)) return false;
  decode.Png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, &decode, FailPng, IgnorePngWarning, &decode, AllocatePng,
                                        FreePng);
  if (!decode.Png) {
    std::snprintf(decode.Message, sizeof decode.Message, "%s", kNeedsMoreMemory.data());
    return false;
  }
  decode.Info = png_create_info_struct(decode.Png);
  if (!decode.Info) png_error(decode.Png, "out of memory");
  LimitPng(decode.Png, *decode.Request);
  png_set_progressive_read_fn(decode.Png, &decode, OnPngHeader, OnPngRow, nullptr);
  auto* bytes = reinterpret_cast<png_bytep>(const_cast<char*>(decode.Bytes.data()));
  for (std::size_t at = 0; at < decode.Bytes.size() && RowsToCome(decode); at += kPngPieceBytes) {
    if (decode.Request->Stop.stop_requested()) png_error(decode.Png, "the app is quitting");
    png_process_data(decode.Png, decode.Info, bytes + at, std::min(kPngPieceBytes, decode.Bytes.size() - at));
  }
  if (RowsToCome(decode)) png_error(decode.Png, kEndsEarly.data());
  return true;
}

}  // namespace

// Row by row into the fit, so that it never holds the whole picture. The passes of an interlaced picture add to rows
// all over it, so it is held whole unless the fit is much smaller.
Bitmap DecodePng(std::string_view bytes, const ui::DecodeRequest& request) {
  PngDecode decode;
  decode.Request = &request;
  decode.Bytes = bytes;
  const ScopeExit destroy([&] {
    if (decode.Png) png_destroy_read_struct(&decode.Png, &decode.Info, nullptr);
  });
  if (!ReadPng(decode)) {
    if (decode.Thrown) std::rethrow_exception(decode.Thrown);
    ThrowIfStopped(request.Stop);
    throw Error(ErrorKind::InvalidData, fmt::format("Cannot decode a PNG picture: {}.", decode.Message));
  }
  if (decode.Scattered) return decode.Scattered->Take();
  return decode.Whole ? std::move(*decode.Whole) : decode.Fitter->Take();
}

}  // namespace quillmoor::host
