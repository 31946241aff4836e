#include <algorithm>
#include <csetjmp>
#include <cstdio>

#include <fmt/format.h>
#include <jpeglib.h>
// After jpeglib.h, which it needs.
#include <jerror.h>

#include "host/desktop/picture_formats.h"
#include "quillmoor/platform/base/action.h"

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
  if (!decode.Message[0] && info->err->msg_code == JERR_OUT_OF_MEMORY) {
    std::snprintf(decode.Message, sizeof decode.Message, "%s", kNeedsMoreMemory.data());
  }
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
// But a file that ends early fails, as in every format, where libjpeg would fill the rows that did not come.
void OnJpegWarning(j_common_ptr info, int level) {
  if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) StopJpeg(info, ErrorKind::InvalidData, kEndsEarly.data());
}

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

}  // namespace

Bitmap DecodeJpeg(std::string_view bytes, const ui::DecodeRequest& request) {
  JpegDecode decode;
  decode.Request = &request;
  // Before the decode is created, which keeps these two.
  decode.Info.err = jpeg_std_error(&decode.Errors);
  decode.Info.client_data = &decode;
  decode.Errors.error_exit = FailJpeg;
  decode.Errors.emit_message = OnJpegWarning;
  decode.Progress.progress_monitor = WatchJpeg;
  const ScopeExit destroy([&] { jpeg_destroy_decompress(&decode.Info); });
  if (!StartJpeg(decode, bytes)) ThrowJpegFailure(decode);
  Bitmap picture(static_cast<int>(decode.Info.output_width), static_cast<int>(decode.Info.output_height));
  if (!ReadJpegRows(decode, reinterpret_cast<unsigned char*>(picture.Pixels().data()))) ThrowJpegFailure(decode);
  if (decode.Info.out_color_space == JCS_CMYK) InksToColours(picture, decode.Info.saw_Adobe_marker);
  return picture;
}

}  // namespace quillmoor::host
