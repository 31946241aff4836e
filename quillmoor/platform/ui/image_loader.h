#pragma once

#include <cstdint>
#include <functional>
#include <stop_token>
#include <string>
#include <string_view>

#include "quillmoor/platform/async/task.h"
#include "quillmoor/platform/ui/picture_size.h"
#include "quillmoor/platform/ui/sprite.h"

namespace quillmoor::ui {

// What a decoder is asked for besides the bytes.
struct DecodeRequest {
  // The picture is averaged down to this size along each axis where it is larger, so a decoder that can may decode it
  // at any scale that is still as large. Zero along an axis keeps that axis whole.
  PictureSize Fit;
  // A picture that holds more pixels fails before they are allocated, whatever its headers say.
  std::uint64_t MostPixels = 0;
  // A JPEG file of more scans fails: each of them costs a pass over the whole picture.
  std::size_t MostScans = 0;
  // Requested when the app quits: the decoder then gives up as soon as it can, throwing.
  std::stop_token Stop;
};

// Fetches pictures over http and https, and keeps the latest in memory, up to a few times the pixel limit of one;
// nothing goes to disk. Any thread may call it.
//
// Pictures are decoded on two threads of their own, never on a worker. A file's first 256 KiB arrive without a turn,
// however slowly its host sends them; a larger file takes one of eight turns for the rest and holds it until it is
// decoded, and the others wait for one without holding a thread. So a host that is slow to answer or to send delays its
// own picture and no other, and a list of avatars holds at most eight large files and two decodes at once, and then
// only each picture at the size it is shown.
class ImageLoader {
 public:
  // Throws for bytes that are no picture, or that the request rules out.
  using Decoder = std::function<Bitmap(std::string_view bytes, const DecodeRequest& request)>;

  // The host's decoder, for this run of the app. Without one every load fails.
  static void InstallDecoder(Decoder decoder);

  // What a picture may take, and the size it is kept at (see DecodeRequest::Fit). One past a limit fails before it is
  // decoded.
  struct Limits {
    std::size_t MostBytes = 0;
    std::uint64_t MostPixels = 0;
    PictureSize Fit;
    // Far more than encoders write, which is up to ten or so, and few enough that the largest picture of the most
    // scans decodes in about half a second on a desktop.
    std::size_t MostScans = 64;
  };

  // Gives null when the server has no such picture. Fails for one past its limits, and for one that is not a PNG,
  // JPEG, WebP or GIF file, whose size the loader reads before any decoder sees the bytes. A load that failed gives
  // that failure again until `kRetryAfter` has passed since it began, and is then tried again. The same address at
  // another fit is another picture.
  static Task<Sprite> Load(const std::string& url, Limits limits);

  static constexpr Duration kRetryAfter = std::chrono::minutes(5);
};

}  // namespace quillmoor::ui
