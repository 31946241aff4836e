#include "host/desktop/picture_decoder.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <mutex>

#include <SDL_image.h>
#include <fmt/format.h>
#include <jpeglib.h>

#include "host/desktop/sdl.h"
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

// libjpeg calls it at least once a row of blocks, while it reads the scans and while it gives the rows.
void WatchJpeg(j_common_ptr info) {
  const auto& decode = DecodeOf(info);
  if (decode.Request->Stop.stop_requested()) StopJpeg(info, ErrorKind::Cancelled, "the app is quitting");
  if (static_cast<std::size_t>(decode.Info.input_scan_number) > decode.Request->MostScans) {
    StopJpeg(info, ErrorKind::InvalidData, "it has more scans than its limit");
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
  decode.Info.client_data = &decode;
  decode.Info.progress = &decode.Progress;
  jpeg_mem_src(&decode.Info, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  jpeg_read_header(&decode.Info, TRUE);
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
  decode.Info.err = jpeg_std_error(&decode.Errors);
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

// SDL_image sets a codec up at its first use, without a lock; once all are, decodes need none.
void SetCodecsUp() {
  static std::once_flag once;
  std::call_once(once, [] { IMG_Init(IMG_INIT_PNG | IMG_INIT_WEBP); });
}

// Straight from the decoder's memory, so that a picture shown smaller is never held whole twice.
Bitmap FitSurface(SDL_Surface& surface, ui::PictureSize fit) {
  const auto* top = static_cast<const Pixel*>(surface.pixels);
  const std::ptrdiff_t stride = surface.pitch / 4;
  return ui::ScaledToFit({top + (surface.h - 1) * stride, -stride, surface.w, surface.h}, fit);
}

// The formats whose size the image loader reads before it decodes, other than JPEG.
Bitmap DecodeWithSdl(std::string_view bytes, ui::PictureSize fit) {
  SetCodecsUp();
  const auto source = Own<SDL_RWops>(
      SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), [](SDL_RWops* file) { SDL_RWclose(file); },
      "read a picture");
  auto* const decode = IMG_isPNG(source.get())    ? IMG_LoadPNG_RW
                       : IMG_isWEBP(source.get()) ? IMG_LoadWEBP_RW
                       : IMG_isGIF(source.get())  ? IMG_LoadGIF_RW
                                                  : nullptr;
  if (!decode) throw Error(ErrorKind::InvalidData, "Cannot decode a picture: it is no PNG, JPEG, WebP or GIF file.");
  auto decoded = Own(decode(source.get()), SDL_FreeSurface, "decode a picture");
  // Such as a palette's indices, where a transparent colour becomes transparent pixels.
  if (decoded->format->format != SDL_PIXELFORMAT_RGBA32) {
    decoded =
        Own(SDL_ConvertSurfaceFormat(decoded.get(), SDL_PIXELFORMAT_RGBA32, 0), SDL_FreeSurface, "convert a picture");
  }
  return FitSurface(*decoded, fit);
}

}  // namespace

Bitmap DecodePicture(std::string_view bytes, const ui::DecodeRequest& request) {
  ThrowIfStopped(request.Stop);
  return bytes.starts_with("\xFF\xD8") ? DecodeJpeg(bytes, request) : DecodeWithSdl(bytes, request.Fit);
}

}  // namespace quillmoor::host
