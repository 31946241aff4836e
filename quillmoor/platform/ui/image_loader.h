#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "quillmoor/platform/async/task.h"
#include "quillmoor/platform/ui/sprite.h"

namespace quillmoor::ui {

// Fetches pictures over http and https, and keeps the latest in memory, up to a few times the pixel limit of one;
// nothing goes to disk. Any thread may call it.
class ImageLoader {
 public:
  // Runs on workers, and throws for bytes that are no picture.
  using Decoder = std::function<Bitmap(std::string_view bytes)>;

  // The host's decoder, for this run of the app. Without one every load fails.
  static void InstallDecoder(Decoder decoder);

  // What a picture may take. One past either fails before it is decoded.
  struct Limits {
    std::size_t MostBytes = 0;
    std::uint64_t MostPixels = 0;
  };

  // Gives null when the server has no such picture. Fails for one past its limits, and for one that is not a PNG or
  // JPEG file, whose size the loader reads before any decoder sees the bytes. A load that failed gives that failure
  // again until `kRetryAfter` has passed since it began, and is then tried again.
  static Task<Sprite> Load(const std::string& url, Limits limits);

  static constexpr Duration kRetryAfter = std::chrono::minutes(5);
};

}  // namespace quillmoor::ui
