#include "quillmoor/platform/ui/picture_size.h"

namespace quillmoor::ui {
namespace {

constexpr std::string_view kPngSignature = "\x89PNG\r\n\x1a\n";
constexpr std::string_view kPngHeaderChunk = "IHDR";

// Big-endian, as both formats store their numbers. The caller checks that the bytes are there.
std::uint32_t ReadNumber(std::string_view bytes, std::size_t at, std::size_t length) {
  std::uint32_t number = 0;
  for (const char byte : bytes.substr(at, length)) number = number << 8 | static_cast<std::uint8_t>(byte);
  return number;
}

// The signature, then the header chunk's length and type, then its width and height.
std::optional<PictureSize> ReadPngSize(std::string_view file) {
  const std::size_t typeAt = kPngSignature.size() + 4;
  if (file.size() < typeAt + 12 || file.substr(typeAt, 4) != kPngHeaderChunk) return std::nullopt;
  return PictureSize{ReadNumber(file, typeAt + 4, 4), ReadNumber(file, typeAt + 8, 4)};
}

constexpr std::uint8_t kMarker = 0xFF;
constexpr std::uint8_t kStartOfScan = 0xDA;

// The frame headers, which give the size; the other markers from C0 to CF are tables.
bool StartsFrame(std::uint8_t marker) {
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Markers that stand alone, without a length: the restarts, the start of the file, and TEM.
bool StandsAlone(std::uint8_t marker) {
  return (marker >= 0xD0 && marker <= 0xD8) || marker == 0x01;
}

// Walks the segments up to the first frame header, which the decoder takes the size from too. A height of 0, which
// a later segment would give, counts as unreadable.
std::optional<PictureSize> ReadJpegSize(std::string_view file) {
  std::size_t at = 2;
  while (at + 1 < file.size()) {
    if (static_cast<std::uint8_t>(file[at]) != kMarker) return std::nullopt;
    const auto marker = static_cast<std::uint8_t>(file[at + 1]);
    at += 2;
    if (marker == kMarker) {
      --at;  // a fill byte
    } else if (StartsFrame(marker)) {
      if (at + 7 > file.size()) return std::nullopt;
      const PictureSize size{ReadNumber(file, at + 5, 2), ReadNumber(file, at + 3, 2)};
      return size.Height > 0 ? std::optional(size) : std::nullopt;
    } else if (marker == kStartOfScan) {
      return std::nullopt;
    } else if (!StandsAlone(marker)) {
      if (at + 2 > file.size()) return std::nullopt;
      at += ReadNumber(file, at, 2);
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<PictureSize> ReadPictureSize(std::string_view file) {
  if (file.starts_with(kPngSignature)) return ReadPngSize(file);
  if (file.starts_with("\xFF\xD8")) return ReadJpegSize(file);
  return std::nullopt;
}

}  // namespace quillmoor::ui
