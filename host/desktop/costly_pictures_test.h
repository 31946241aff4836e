#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <zlib.h>

// Small files that cost a codec library far more than their size or their pixels say, written bit by bit, as no
// encoder would write them. For the tests.

namespace quillmoor::host {

// Bits as deflate and lossless WebP pack them: each value from its lowest bit, and each Huffman code from its first.
class BitWriter {
 public:
  void Put(std::uint32_t value, int bits) {
    for (int bit = 0; bit < bits; ++bit) PutBit(value >> bit & 1);
  }

  void PutCode(std::uint32_t code, int length) {
    for (int bit = length - 1; bit >= 0; --bit) PutBit(code >> bit & 1);
  }

  bool EndsOnAByte() const { return _count == 0; }

  // Whole zero bytes, fast, once the bits so far end on a byte.
  void PutZeroBytes(std::size_t count) { _bytes.append(count, '\0'); }

  void AlignToByte() {
    while (_count != 0) PutBit(0);
  }

  std::string& Bytes() {
    AlignToByte();
    return _bytes;
  }

 private:
  void PutBit(std::uint32_t bit) {
    _partial |= bit << _count;
    if (++_count == 8) {
      _bytes += static_cast<char>(_partial);
      _partial = _count = 0;
    }
  }

  std::string _bytes;
  std::uint32_t _partial = 0;
  int _count = 0;
};

inline void AddBigEndian(std::string& bytes, std::uint32_t number) {
  for (const int shift : {24, 16, 8, 0}) bytes += static_cast<char>(number >> shift & 0xFF);
}

inline void AddLittleEndian32(std::string& bytes, std::uint32_t number) {
  for (const int shift : {0, 8, 16, 24}) bytes += static_cast<char>(number >> shift & 0xFF);
}

// A zlib stream of `prefix`, stored, then `zeros` zero bytes in a block whose codes are a bit for a copy of 258 bytes
// and a bit for its distance: 4 GB take 4 MB. Without its end, when `cut`.
inline std::string ZlibWithZeros(const std::string& prefix, std::uint64_t zeros, bool cut = false) {
  BitWriter bits;
  bits.Put(0x78, 8);
  bits.Put(0x01, 8);
  for (std::size_t at = 0; at < prefix.size(); at += 65535) {
    const auto stored = prefix.substr(at, 65535);
    bits.Put(0, 1);  // not the last block
    bits.Put(0, 2);  // stored
    bits.AlignToByte();
    bits.Put(static_cast<std::uint32_t>(stored.size()), 16);
    bits.Put(static_cast<std::uint32_t>(~stored.size() & 0xFFFF), 16);
    bits.Bytes() += stored;
  }
  bits.Put(1, 1);  // the last block
  bits.Put(2, 2);  // codes of its own
  bits.Put(286 - 257, 5);
  bits.Put(0, 5);   // one distance code
  bits.Put(15, 4);  // 19 code-length codes, in their order 16 17 18 0 8 7 9 6 10 5 11 4 12 3 13 2 14 1 15
  for (const int length : {0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0}) bits.Put(length, 3);
  // Code lengths 18 (zeros): 0, 1: 10, 2: 11.
  const auto zerosOf = [&](int count) {
    bits.PutCode(0, 1);
    bits.Put(count - 11, 7);
  };
  bits.PutCode(3, 2);  // literal 0: 2
  zerosOf(138);
  zerosOf(117);
  bits.PutCode(3, 2);  // the end: 2
  zerosOf(28);
  bits.PutCode(2, 2);  // a copy of 258: 1
  bits.PutCode(2, 2);  // distance 1: 1
  // So a copy of 258 and its distance are 0 0, literal 0 is 10, and the end 11; the bits so far are even in number.
  std::uint64_t left = zeros;
  if (left > 0) {
    bits.PutCode(2, 2);
    --left;
  }
  for (; !bits.EndsOnAByte() && left >= 258; left -= 258) bits.Put(0, 2);
  if (bits.EndsOnAByte()) {
    bits.PutZeroBytes(left / 258 / 4);
    left -= left / 258 / 4 * 4 * 258;
  }
  for (; left >= 258; left -= 258) bits.Put(0, 2);
  for (; left > 0; --left) bits.PutCode(2, 2);
  if (cut) return bits.Bytes();
  bits.PutCode(3, 2);
  auto stream = bits.Bytes();
  // Zeros add nothing to the first sum, and that sum to the second for each of them.
  std::uint32_t sum = adler32(1, reinterpret_cast<const Bytef*>(prefix.data()), static_cast<uInt>(prefix.size()));
  const std::uint64_t first = sum & 0xFFFF, second = ((sum >> 16) + first * (zeros % 65521)) % 65521;
  AddBigEndian(stream, static_cast<std::uint32_t>(second << 16 | first));
  return stream;
}

inline std::string PngChunkOf(const std::string& type, const std::string& data) {
  std::string chunk;
  AddBigEndian(chunk, static_cast<std::uint32_t>(data.size()));
  chunk += type + data;
  const auto* bytes = reinterpret_cast<const Bytef*>(chunk.data() + 4);
  AddBigEndian(chunk, static_cast<std::uint32_t>(crc32(0, bytes, static_cast<uInt>(chunk.size() - 4))));
  return chunk;
}

struct PngHeader {
  std::uint32_t Width = 0;
  std::uint32_t Height = 0;
  int Depth = 8;
  int Colours = 0;  // grey
  bool Interlaced = false;
};

// A PNG file of `stream` in data chunks as large as a decoder takes them, and without its end when `cut`.
inline std::string PngOfStream(const PngHeader& header, const std::string& stream, bool cut = false) {
  std::string fields;
  AddBigEndian(fields, header.Width);
  AddBigEndian(fields, header.Height);
  fields +=
      {static_cast<char>(header.Depth), static_cast<char>(header.Colours), 0, 0, static_cast<char>(header.Interlaced)};
  std::string file = "\x89PNG\r\n\x1A\n" + PngChunkOf("IHDR", fields);
  for (std::size_t at = 0; at < stream.size(); at += 60000) file += PngChunkOf("IDAT", stream.substr(at, 60000));
  return cut ? file : file + PngChunkOf("IEND", "");
}

// An even grey picture whose data goes on past its last row with `zeros` bytes, then ends, or is cut off.
inline std::string PngWithDataPastItsRows(std::uint32_t side, std::uint64_t zeros, bool cut) {
  std::string rows;
  for (std::uint32_t y = 0; y < side; ++y) rows += '\0' + std::string(side, '\x80');
  return PngOfStream({.Width = side, .Height = side}, ZlibWithZeros(rows, zeros, cut), cut);
}

// One row of `width` transparent black pixels, 16 bits a channel, each of which a decoder holds in eight bytes.
inline std::string PngOfOneLongRow(std::uint32_t width, bool interlaced) {
  const PngHeader header{.Width = width, .Height = 1, .Depth = 16, .Colours = 6, .Interlaced = interlaced};
  std::uint64_t bytes = 1 + std::uint64_t{width} * 8;
  if (interlaced) {
    // The passes that cover the first row: every eighth column from 0, from 4, every fourth from 2, every other from 1.
    bytes = 0;
    for (const auto [first, step] : {std::pair{0u, 8u}, {4u, 8u}, {2u, 4u}, {1u, 2u}}) {
      if (width > first) bytes += 1 + std::uint64_t{(width - first + step - 1) / step} * 8;
    }
  }
  return PngOfStream(header, ZlibWithZeros("", bytes));
}

// A lossless WebP file whose picture is all of one colour, in `groups` groups of codes, all of them named by one
// block of 4 x 4 pixels. Each group's green code covers all 256 values when `fullGreen`, and else one, as the other
// codes do.
inline std::string WebpOfManyGroups(std::uint32_t width, std::uint32_t height, std::uint32_t groups, bool fullGreen,
                                    bool eachBlockItsGroup = false) {
  BitWriter bits;
  bits.Put(0x2F, 8);
  bits.Put(width - 1, 14);
  bits.Put(height - 1, 14);
  bits.Put(0, 1);  // no alpha
  bits.Put(0, 3);  // version
  bits.Put(0, 1);  // no transform
  bits.Put(0, 1);  // no colour cache
  bits.Put(1, 1);  // groups of codes
  constexpr int kBlockBits = 2;
  bits.Put(kBlockBits - 2, 3);
  const auto simple = [&] {
    bits.Put(1, 1);  // simple
    bits.Put(0, 1);  // one symbol
    bits.Put(0, 1);  // of one bit
    bits.Put(0, 1);  // 0
  };
  // Lengths of the code-length code in its order 17 18 0 1 2 3 4 5 16 6 7 8: 0 and 8 of a bit each.
  const auto full = [&](int alphabet) {
    bits.Put(0, 1);
    bits.Put(12 - 4, 4);
    for (const int length : {0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1}) bits.Put(length, 3);
    bits.Put(0, 1);  // as many lengths as symbols
    for (int symbol = 0; symbol < alphabet; ++symbol) bits.PutCode(symbol < 256 ? 1 : 0, 1);
  };
  // The picture of groups: each block names a group, in its green (low) and red (high) bytes.
  const std::uint32_t blocksAcross = (width + 3) >> kBlockBits, blocksDown = (height + 3) >> kBlockBits;
  bits.Put(0, 1);  // no colour cache
  full(256 + 24);
  full(256);
  simple();
  simple();
  simple();
  for (std::uint32_t block = 0; block < blocksAcross * blocksDown; ++block) {
    const std::uint32_t group = eachBlockItsGroup ? block % groups : groups - 1;
    bits.PutCode(group & 0xFF, 8);
    bits.PutCode(group >> 8, 8);
  }
  for (std::uint32_t group = 0; group < groups; ++group) {
    fullGreen ? full(256 + 24) : simple();
    for (int code = 0; code < 4; ++code) simple();
  }
  for (std::uint64_t pixel = 0; fullGreen && pixel < std::uint64_t{width} * height; ++pixel) bits.PutCode(0x80, 8);
  const std::string& data = bits.Bytes();
  const std::size_t padded = data.size() + data.size() % 2;
  std::string file = "RIFF";
  AddLittleEndian32(file, static_cast<std::uint32_t>(4 + 8 + padded));
  file += "WEBPVP8L";
  AddLittleEndian32(file, static_cast<std::uint32_t>(data.size()));
  return file + data + std::string(padded - data.size(), '\0');
}

}  // namespace quillmoor::host
