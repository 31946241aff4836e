#include "host/desktop/picture_decoder.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include <fmt/format.h>
#include <jpeglib.h>
#include <png.h>

#include "host/desktop/picture_formats.h"
#include "quillmoor/platform/base/action.h"
#include "quillmoor/platform/ui/picture_decoding.h"

namespace quillmoor::host {
namespace {

// One JPEG decode, which libjpeg's callbacks find through `client_data`. Nothing here has a destructor, since a
// failure inside libjpeg jumps back past whatever the frames in between hold.
struct JpegDecode {
  jpeg_decompress_struct Info{};
  jpeg_error_mgr Errors{};
  jpeg_progress_mgr Progress{};
  std::jmp_buf Failed{};
  const ui::DecodeRequest* Request = nullptr;
  // The coefficients that the scans read so far cover, counted as each scan begins, and the scan counted last.
  std::uint64_t Coefficients = 0;
  int ScanCounted = 0;
  ErrorKind Kind = ErrorKind::InvalidData;
  char Message[JMSG_LENGTH_MAX + 64] = {};
};

JpegDecode& DecodeOf(j_common_ptr info) {
  return *static_cast<JpegDecode*>(info->client_data);
}

[[noreturn]] void FailJpeg(j_common_ptr info) {
  auto& decode = DecodeOf(info);
  if (!decode.Message[0]) info->err->format_message(info, decode.Message);
  std::longjmp(decode.Failed, 1);
}

[[noreturn]] void StopJpeg(j_common_ptr info, ErrorKind kind, const char* why) {
  auto& decode = DecodeOf(info);
  decode.Kind = kind;
  std::snprintf(decode.Message, sizeof decode.Message, "%s", why);
  FailJpeg(info);
}

// A scan reads the coefficients of its band in each block of its components. A few bytes make a costly scan, such as an
// arithmetic-coded refinement of a whole band, so the coefficients read, not the bytes, bound the work.
std::uint64_t CoefficientsOfScan(const jpeg_decompress_struct& info) {
  std::uint64_t blocks = 0;
  for (int index = 0; index < info.comps_in_scan; ++index) {
    const auto& component = *info.cur_comp_info[index];
    blocks += std::uint64_t{component.width_in_blocks} * component.height_in_blocks;
  }
  return blocks * (info.progressive_mode ? info.Se - info.Ss + 1 : DCTSIZE2);
}

std::uint64_t CoefficientsOfPicture(const jpeg_decompress_struct& info) {
  std::uint64_t blocks = 0;
  for (int index = 0; index < info.num_components; ++index) {
    blocks += std::uint64_t{info.comp_info[index].width_in_blocks} * info.comp_info[index].height_in_blocks;
  }
  return blocks * DCTSIZE2;
}

// Encoders read each coefficient up to three times, in its first scan and in refinements of its lower bits.
constexpr std::uint64_t kMostReadsOfEachCoefficient = 4;

// libjpeg calls it at least once a row of blocks, while it reads the scans and while it gives the rows, and before it
// reads the first row of each scan.
void WatchJpeg(j_common_ptr info) {
  auto& decode = DecodeOf(info);
  if (decode.Request->Stop.stop_requested()) StopJpeg(info, ErrorKind::Cancelled, "the app is quitting");
  if (static_cast<std::size_t>(decode.Info.input_scan_number) > decode.Request->MostScans) {
    StopJpeg(info, ErrorKind::InvalidData, "it has more scans than its limit");
  }
  if (decode.ScanCounted != decode.Info.input_scan_number && decode.Info.comps_in_scan > 0) {
    decode.ScanCounted = decode.Info.input_scan_number;
    decode.Coefficients += CoefficientsOfScan(decode.Info);
    if (decode.Coefficients > kMostReadsOfEachCoefficient * CoefficientsOfPicture(decode.Info)) {
      StopJpeg(info, ErrorKind::InvalidData, "its scans read its coefficients more often than encoders write them");
    }
  }
}

// The warnings of a damaged file, which libjpeg would print, are no failure: it decodes what it can, as browsers do.
void IgnoreJpegWarning(j_common_ptr, int) {}

// Eighths of the full size: the fewest that still cover the fit along both axes.
unsigned EighthsFor(JDIMENSION width, JDIMENSION height, ui::PictureSize fit) {
  if (fit.Width == 0 || fit.Height == 0) return 8;
  const auto eighths = [](std::uint64_t fitted, std::uint64_t side) {
    return static_cast<unsigned>((fitted * 8 + side - 1) / side);
  };
  return std::clamp(std::max(eighths(fit.Width, width), eighths(fit.Height, height)), 1u, 8u);
}

// The header, the scale and the colours; then `Info.output_width` and `output_height` are known.
bool StartJpeg(JpegDecode& decode, std::string_view bytes) {
  if (setjmp(decode.Failed)) return false;
  jpeg_create_decompress(&decode.Info);
  decode.Info.progress = &decode.Progress;
  jpeg_mem_src(&decode.Info, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  jpeg_read_header(&decode.Info, TRUE);
  CheckDecodedSize({decode.Info.image_width, decode.Info.image_height}, bytes, *decode.Request, "JPEG");
  const bool inks = decode.Info.jpeg_color_space == JCS_CMYK || decode.Info.jpeg_color_space == JCS_YCCK;
  decode.Info.out_color_space = inks ? JCS_CMYK : JCS_EXT_RGBA;
  decode.Info.scale_num = EighthsFor(decode.Info.image_width, decode.Info.image_height, decode.Request->Fit);
  decode.Info.scale_denom = 8;
  jpeg_calc_output_dimensions(&decode.Info);
  return true;
}

// Every row, the top one first, into `pixels` of four bytes each, whose rows count from the bottom.
bool ReadJpegRows(JpegDecode& decode, unsigned char* pixels) {
  if (setjmp(decode.Failed)) return false;
  jpeg_start_decompress(&decode.Info);
  const JDIMENSION rowBytes = decode.Info.output_width * 4;
  while (decode.Info.output_scanline < decode.Info.output_height) {
    JSAMPROW row = pixels + std::size_t{decode.Info.output_height - 1 - decode.Info.output_scanline} * rowBytes;
    jpeg_read_scanlines(&decode.Info, &row, 1);
  }
  jpeg_finish_decompress(&decode.Info);
  return true;
}

// Ink as JPEG files keep it: Adobe's inverted, where 255 is none, or else plain.
void InksToColours(Bitmap& picture, bool inverted) {
  for (Pixel& pixel : picture.Pixels()) {
    const auto ink = [&](std::uint8_t value) { return inverted ? value : 255 - value; };
    const unsigned black = ink(pixel.A);
    const auto colour = [&](std::uint8_t value) { return static_cast<std::uint8_t>(ink(value) * black / 255); };
    pixel = {colour(pixel.R), colour(pixel.G), colour(pixel.B), 255};
  }
}

[[noreturn]] void ThrowJpegFailure(const JpegDecode& decode) {
  throw Error(decode.Kind, fmt::format("Cannot decode a JPEG picture: {}.", decode.Message));
}

Bitmap DecodeJpeg(std::string_view bytes, const ui::DecodeRequest& request) {
  JpegDecode decode;
  decode.Request = &request;
  // Before the decode is created, which keeps these two.
  decode.Info.err = jpeg_std_error(&decode.Errors);
  decode.Info.client_data = &decode;
  decode.Errors.error_exit = FailJpeg;
  decode.Errors.emit_message = IgnoreJpegWarning;
  decode.Progress.progress_monitor = WatchJpeg;
  const ScopeExit destroy([&] { jpeg_destroy_decompress(&decode.Info); });
  if (!StartJpeg(decode, bytes)) ThrowJpegFailure(decode);
  Bitmap picture(static_cast<int>(decode.Info.output_width), static_cast<int>(decode.Info.output_height));
  if (!ReadJpegRows(decode, reinterpret_cast<unsigned char*>(picture.Pixels().data()))) ThrowJpegFailure(decode);
  if (decode.Info.out_color_space == JCS_CMYK) InksToColours(picture, decode.Info.saw_Adobe_marker);
  return picture;
}

// What one chunk that a picture needs may hold: a palette is at most 768 bytes, and the data is read in pieces.
constexpr png_alloc_size_t kMostPngChunkBytes = 64 * 1024;

// One PNG decode, which libpng's callbacks find through their pointers; like a JPEG decode, it has no destructor.
struct PngDecode {
  png_structp Png = nullptr;
  png_infop Info = nullptr;
  const ui::DecodeRequest* Request = nullptr;
  std::string_view Left;
  std::jmp_buf Failed{};
  char Message[256] = {};
};

[[noreturn]] void FailPng(png_structp png, png_const_charp message) {
  auto& decode = *static_cast<PngDecode*>(png_get_error_ptr(png));
  std::snprintf(decode.Message, sizeof decode.Message, "%s", message);
  std::longjmp(decode.Failed, 1);
}

// As for JPEG files.
void IgnorePngWarning(png_structp, png_const_charp) {}

// libpng reads a chunk's header, then its data a piece at a time, whether it keeps the chunk or skips it.
void ReadPngBytes(png_structp png, png_bytep into, std::size_t count) {
  auto& decode = *static_cast<PngDecode*>(png_get_io_ptr(png));
  if (decode.Request->Stop.stop_requested()) png_error(png, "the app is quitting");
  if (count > decode.Left.size()) png_error(png, "the file ends early");
  std::memcpy(into, decode.Left.data(), count);
  decode.Left.remove_prefix(count);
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

// The header, and the changes that give every picture as four bytes a pixel in the order of Pixel. Sets `passes` to 1,
// or to 7 for an interlaced picture.
bool StartPng(PngDecode& decode, int& passes) {
  if (setjmp(decode.Failed)) return false;
  decode.Png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &decode, FailPng, IgnorePngWarning);
  if (!decode.Png) return false;
  decode.Info = png_create_info_struct(decode.Png);
  if (!decode.Info) png_error(decode.Png, "out of memory");
  png_set_read_fn(decode.Png, &decode, ReadPngBytes);
  LimitPng(decode.Png, *decode.Request);
  png_read_info(decode.Png, decode.Info);
  png_set_expand(decode.Png);
  png_set_scale_16(decode.Png);
  png_set_gray_to_rgb(decode.Png);
  png_set_add_alpha(decode.Png, 0xFF, PNG_FILLER_AFTER);
  passes = png_set_interlace_handling(decode.Png);
  png_read_update_info(decode.Png, decode.Info);
  return true;
}

bool ReadPngRow(PngDecode& decode, Pixel* row) {
  if (setjmp(decode.Failed)) return false;
  png_read_row(decode.Png, reinterpret_cast<png_bytep>(row), nullptr);
  return true;
}

[[noreturn]] void ThrowPngFailure(const PngDecode& decode) {
  ThrowIfStopped(decode.Request->Stop);
  throw Error(ErrorKind::InvalidData, fmt::format("Cannot decode a PNG picture: {}.", decode.Message));
}

// Row by row into the fit, so that it never holds the whole picture, unless it is interlaced: then each pass adds to
// rows all over it.
Bitmap DecodePng(std::string_view bytes, const ui::DecodeRequest& request) {
  PngDecode decode;
  decode.Request = &request;
  decode.Left = bytes;
  const ScopeExit destroy([&] { png_destroy_read_struct(&decode.Png, &decode.Info, nullptr); });
  int passes = 1;
  if (!StartPng(decode, passes)) ThrowPngFailure(decode);
  const auto width = static_cast<int>(png_get_image_width(decode.Png, decode.Info));
  const auto height = static_cast<int>(png_get_image_height(decode.Png, decode.Info));
  CheckDecodedSize({static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)}, bytes, request, "PNG");
  const auto readRow = [&](Pixel* row) {
    ThrowIfStopped(request.Stop);
    if (!ReadPngRow(decode, row)) ThrowPngFailure(decode);
  };
  if (passes > 1) {
    Bitmap whole(width, height);
    for (int pass = 0; pass < passes; ++pass) {
      for (int y = height - 1; y >= 0; --y) readRow(&whole.At(0, y));
    }
    return whole;
  }
  ui::RowFitter fitter(width, height, request.Fit);
  std::vector<Pixel> row(width);
  for (int y = 0; y < height; ++y) {
    readRow(row.data());
    fitter.Add(row);
  }
  return fitter.Take();
}

}  // namespace

void CheckDecodedSize(ui::PictureSize size, std::string_view bytes, const ui::DecodeRequest& request,
                      std::string_view format) {
  if (size.Pixels() > request.MostPixels) {
    throw Error(ErrorKind::InvalidData, fmt::format("Cannot decode a {} picture: it is {} x {} pixels, more than its "
                                                    "limit of {}.",
                                                    format, size.Width, size.Height, request.MostPixels));
  }
  if (const auto declared = ui::ReadPictureSize(bytes); declared != size) {
    throw Error(ErrorKind::InvalidData,
                fmt::format("Cannot decode a {} picture: it is {} x {} pixels where its headers read as {}.", format,
                            size.Width, size.Height,
                            declared ? fmt::format("{} x {}", declared->Width, declared->Height) : "no size"));
  }
}

Bitmap DecodePicture(std::string_view bytes, const ui::DecodeRequest& request) {
  ThrowIfStopped(request.Stop);
  if (bytes.starts_with("\xFF\xD8")) return DecodeJpeg(bytes, request);
  if (bytes.starts_with("\x89PNG")) return DecodePng(bytes, request);
  if (bytes.starts_with("GIF87a") || bytes.starts_with("GIF89a")) return DecodeGif(bytes, request);
  if (bytes.size() >= 12 && bytes.starts_with("RIFF") && bytes.substr(8, 4) == "WEBP")
    return DecodeWebp(bytes, request);
  throw Error(ErrorKind::InvalidData, "Cannot decode a picture: it is no PNG, JPEG, WebP or GIF file.");
}

}  // namespace quillmoor::host
