#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace quillmoor::ui {

// The width and height that a picture file declares, read from its header alone. Any thread may call it.
struct PictureSize {
  std::uint32_t Width = 0;
  std::uint32_t Height = 0;

  std::uint64_t Pixels() const { return std::uint64_t{Width} * Height; }
  bool operator==(const PictureSize&) const = default;
};

// The size declared by a PNG or JPEG file, the two formats that pictures are decoded from. Absent for any other bytes,
// and for a header that ends before it gives a size.
std::optional<PictureSize> ReadPictureSize(std::string_view file);

}  // namespace quillmoor::ui
