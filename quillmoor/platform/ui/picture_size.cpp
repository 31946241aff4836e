#include "quillmoor/platform/ui/picture_size.h"

#include <algorithm>
#include <ranges>

namespace quillmoor::ui {
namespace {

// The caller checks that the bytes are there.
std::uint32_t ReadBigEndian(std::string_view bytes, std::size_t at, std::size_t length) {
  std::uint32_t number = 0;
  for (const char byte : bytes.substr(at, length)) number = number << 8 | static_cast<std::uint8_t>(byte);
  return number;
}

std::uint32_t ReadLittleEndian(std::string_view bytes, std::size_t at, std::size_t length) {
  std::uint32_t number = 0;
  for (const char byte : bytes.substr(at, length) | std::views::reverse) {
    number = number << 8 | static_cast<std::uint8_t>(byte);
  }
  return number;
}

std::uint8_t ByteAt(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint8_t>(bytes[at]);
}

std::optional<PictureSize> Unless0(PictureSize size) {
  return size.Pixels() > 0 ? std::optional(size) : std::nullopt;
}

constexpr std::string_view kPngSignature = "\x89PNG\r\n\x1a\n";

// The signature, then the header chunk's length and type, then its width and height.
std::optional<PictureSize> ReadPngSize(std::string_view file) {
  const std::size_t typeAt = kPngSignature.size() + 4;
  if (file.size() < typeAt + 12 || file.substr(typeAt, 4) != "IHDR") return std::nullopt;
  return PictureSize{ReadBigEndian(file, typeAt + 4, 4), ReadBigEndian(file, typeAt + 8, 4)};
}

constexpr std::uint8_t kMarker = 0xFF;
constexpr std::uint8_t kStartOfScan = 0xDA;
constexpr std::uint8_t kEndOfImage = 0xD9;

// The frame headers, which give the size; the other markers from C0 to CF are tables.
bool StartsFrame(std::uint8_t marker) {
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Markers that stand alone, without a length: the restarts, the start of the file, and TEM.
bool StandsAlone(std::uint8_t marker) {
  return (marker >= 0xD0 && marker <= 0xD8) || marker == 0x01;
}

// Where the coded data that follows a scan's header ends: at the first marker that is neither a stuffed 0 nor a
// restart.
std::size_t SkipCodedData(std::string_view file, std::size_t at) {
  for (; at + 1 < file.size(); ++at) {
    const auto next = ByteAt(file, at + 1);
    if (ByteAt(file, at) == kMarker && next != 0 && !(next >= 0xD0 && next <= 0xD7)) return at;
  }
  return file.size();
}

// Where the code of the next marker is, at or after `at`: past bytes that are no marker, fill bytes, and stuffed zeros
// outside a scan, all of which libjpeg skips too. Absent at the end of the file.
std::optional<std::size_t> NextMarker(std::string_view file, std::size_t at) {
  for (;; ++at) {
    while (at < file.size() && ByteAt(file, at) != kMarker) ++at;
    while (at < file.size() && ByteAt(file, at) == kMarker) ++at;
    if (at >= file.size()) return std::nullopt;
    if (ByteAt(file, at) != 0) return at;
  }
}

// Calls `visit(marker, at)` for each marker of a JPEG file, with `at` where its segment begins, until it gives false.
// Ends at a segment too short for its own length, which a decoder fails at.
template <class Visit>
void WalkJpeg(std::string_view file, Visit visit) {
  std::size_t at = 2;
  while (const auto code = NextMarker(file, at)) {
    const auto marker = ByteAt(file, *code);
    at = *code + 1;
    if (!visit(marker, at)) return;
    if (StandsAlone(marker)) continue;
    if (at + 2 > file.size() || ReadBigEndian(file, at, 2) < 2) return;
    at += ReadBigEndian(file, at, 2);
    if (marker == kStartOfScan) at = SkipCodedData(file, at);
  }
}

// The first frame header, which the decoder takes the size from too. A height of 0, which a later segment would give,
// counts as unreadable.
std::optional<PictureSize> ReadJpegSize(std::string_view file) {
  std::optional<PictureSize> size;
  WalkJpeg(file, [&](std::uint8_t marker, std::size_t at) {
    if (StartsFrame(marker) && at + 7 <= file.size()) {
      size = Unless0({ReadBigEndian(file, at + 5, 2), ReadBigEndian(file, at + 3, 2)});
    }
    return !StartsFrame(marker) && marker != kStartOfScan;
  });
  return size;
}

// A RIFF header, then the first chunk: a lossy frame, a lossless one, or the extended header with the canvas size.
std::optional<PictureSize> ReadWebpSize(std::string_view file) {
  constexpr std::size_t kChunk = 12, kData = 20;
  if (file.size() < kData + 10) return std::nullopt;
  const auto chunk = file.substr(kChunk, 4);
  if (chunk == "VP8 " && file.substr(kData + 3, 3) == "\x9D\x01\x2A") {
    return Unless0({ReadLittleEndian(file, kData + 6, 2) & 0x3FFF, ReadLittleEndian(file, kData + 8, 2) & 0x3FFF});
  }
  if (chunk == "VP8L" && ByteAt(file, kData) == 0x2F) {
    const auto sizes = ReadLittleEndian(file, kData + 1, 4);
    return PictureSize{(sizes & 0x3FFF) + 1, (sizes >> 14 & 0x3FFF) + 1};
  }
  if (chunk == "VP8X") {
    return PictureSize{ReadLittleEndian(file, kData + 4, 3) + 1, ReadLittleEndian(file, kData + 7, 3) + 1};
  }
  return std::nullopt;
}

constexpr std::size_t kGifScreen = 6;
constexpr std::uint8_t kGifExtension = 0x21, kGifFrame = 0x2C, kGifTrailer = 0x3B;

// The bytes of a colour table that the flags byte announces.
std::size_t GifColoursAfter(std::uint8_t flags) {
  return flags & 0x80 ? 3u << ((flags & 7) + 1) : 0;
}

// Where a run of sub-blocks ends, past its empty one.
std::size_t SkipGifBlocks(std::string_view file, std::size_t at) {
  while (at < file.size() && ByteAt(file, at) != 0) at += ByteAt(file, at) + 1;
  return at + 1;
}

// The screen, which is all that a decoder allocates, as it shows the first frame on it. A first frame that reaches past
// the screen, or a byte before it that is no block, which one decoder stops at and another skips, leaves no size that
// two readers agree on. A file that ends before its first frame fails in the decoder.
std::optional<PictureSize> ReadGifSize(std::string_view file) {
  if (file.size() < kGifScreen + 7) return std::nullopt;
  const PictureSize screen{ReadLittleEndian(file, kGifScreen, 2), ReadLittleEndian(file, kGifScreen + 2, 2)};
  std::size_t at = kGifScreen + 7 + GifColoursAfter(ByteAt(file, kGifScreen + 4));
  while (at < file.size() && ByteAt(file, at) == kGifExtension) at = SkipGifBlocks(file, at + 2);
  if (at + 10 > file.size() || ByteAt(file, at) == kGifTrailer) return Unless0(screen);
  const auto within = [&](std::size_t start, std::size_t length, std::uint32_t side) {
    const auto frameLength = ReadLittleEndian(file, length, 2);
    return frameLength > 0 && ReadLittleEndian(file, start, 2) + frameLength <= side;
  };
  const bool agreed =
      ByteAt(file, at) == kGifFrame && within(at + 1, at + 5, screen.Width) && within(at + 3, at + 7, screen.Height);
  return agreed ? Unless0(screen) : std::nullopt;
}

}  // namespace

std::optional<PictureSize> ReadPictureSize(std::string_view file) {
  if (file.starts_with(kPngSignature)) return ReadPngSize(file);
  if (file.starts_with("\xFF\xD8")) return ReadJpegSize(file);
  if (file.size() >= 12 && file.starts_with("RIFF") && file.substr(8, 4) == "WEBP") return ReadWebpSize(file);
  if (file.starts_with("GIF87a") || file.starts_with("GIF89a")) return ReadGifSize(file);
  return std::nullopt;
}

std::size_t CountJpegScans(std::string_view file) {
  if (!file.starts_with("\xFF\xD8")) return 0;
  std::size_t scans = 0;
  WalkJpeg(file, [&](std::uint8_t marker, std::size_t) {
    scans += marker == kStartOfScan;
    return marker != kEndOfImage;
  });
  return scans;
}

}  // namespace quillmoor::ui
