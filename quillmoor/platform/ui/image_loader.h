#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "quillmoor/platform/async/task.h"
#include "quillmoor/platform/ui/sprite.h"

namespace quillmoor::ui {

// Fetches pictures over http and https, and keeps the latest in memory; nothing goes to disk. Any thread may call it.
class ImageLoader {
 public:
  // Runs on workers, and throws for bytes that are no picture.
  using Decoder = std::function<Bitmap(std::string_view bytes)>;

  // The host's decoder, for this run of the app. Without one every load fails.
  static void InstallDecoder(Decoder decoder);

  // Gives null when the server has no such picture, and fails for one longer than `mostBytes`. A load that failed
  // gives that failure again until `kRetryAfter` has passed since it began, and is then tried again.
  static Task<Sprite> Load(const std::string& url, std::size_t mostBytes);

  static constexpr Duration kRetryAfter = std::chrono::minutes(5);
};

}  // namespace quillmoor::ui
