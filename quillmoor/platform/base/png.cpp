/*
 * Builds a PNG file in memory as one string: the pixels become rows, the rows one zlib stream, and
 * that stream the single data chunk between the header and the end chunk.
 */
#include "quillmoor/platform/base/png.h"

#include <zlib.h>

#include "quillmoor/platform/base/error.h"

namespace quillmoor {
namespace {

using namespace std::string_literals;

const Bytef* BytesOf(const std::string& text) {
  return reinterpret_cast<const Bytef*>(text.data());
}

std::string BigEndian(std::uint32_t number) {
  std::string bytes;
  // The cast keeps the low eight bits of each shift, so 300 becomes 00 00 01 2C.
  for (const int shift : {24, 16, 8, 0}) bytes += static_cast<char>(number >> shift);
  return bytes;
}

std::string Chunk(const char* type, const std::string& data) {
  const auto body = type + data;
  // The length counts the data alone, while the checksum covers the type and the data.
  return BigEndian(data.size()) + body + BigEndian(crc32_z(0, BytesOf(body), body.size()));
}

// From the top down, each after a zero that says it is unfiltered.
std::string Rows(const Bitmap& picture) {
  std::string rows;
  // Row 0 of the bitmap is the bottom one, so y counts down. A row takes 1 + 3 * width bytes: a 2
  // by 2 picture gives 14.
  for (int y = picture.Height() - 1; y >= 0; --y) {
    rows += '\0';
    for (int x = 0; x < picture.Width(); ++x) {
      const auto pixel = picture.At(x, y);
      for (const auto channel : {pixel.R, pixel.G, pixel.B}) rows += static_cast<char>(channel);
    }
  }
  return rows;
}

std::string Deflated(const std::string& bytes) {
  // This is the worst case, so the buffer suffices. compress then puts the true length into
  // `size`.
  auto size = compressBound(bytes.size());
  std::string packed(size, '\0');
  if (compress(reinterpret_cast<Bytef*>(packed.data()), &size, BytesOf(bytes), bytes.size()) != Z_OK) {
    throw Error(ErrorKind::General, "The picture could not be compressed.");
  }
  packed.resize(size);
  return packed;
}

}  // namespace

std::string EncodePng(const Bitmap& picture) {
  if (picture.Pixels().empty()) throw Error(ErrorKind::InvalidArgument, "A PNG file cannot hold an empty picture.");
  // 8 bits a channel, true colour, and the default compression, filters and row order.
  const auto header = BigEndian(picture.Width()) + BigEndian(picture.Height()) + "\x08\x02\0\0\0"s;
  return "\x89PNG\r\n\x1a\n" + Chunk("IHDR", header) + Chunk("IDAT", Deflated(Rows(picture))) + Chunk("IEND", "");
}

}  // namespace quillmoor
