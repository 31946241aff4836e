#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace quillmoor::ui {

// The width and height that a picture file declares, read from its headers alone. Any thread may call these.
struct PictureSize {
  std::uint32_t Width = 0;
  std::uint32_t Height = 0;

  std::uint64_t Pixels() const { return std::uint64_t{Width} * Height; }
  bool operator==(const PictureSize&) const = default;
};

// The size declared by a PNG, JPEG, WebP or GIF file, the formats that pictures are decoded from. A GIF's is that of
// its screen, on which its first frame is shown. Absent for any other bytes, for headers that end before they give a
// size, and for a GIF file whose first frame reaches past its screen or comes after a byte that is no block.
std::optional<PictureSize> ReadPictureSize(std::string_view file);

// How many scans a JPEG file holds, each of which a decoder goes over the whole picture for; 0 for any other file.
std::size_t CountJpegScans(std::string_view file);

}  // namespace quillmoor::ui
