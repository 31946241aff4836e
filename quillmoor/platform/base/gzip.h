#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

// The gzip format, both ways. Damaged or truncated data is an InvalidData error. Any thread may call the functions.

namespace quillmoor {

enum class GzipLevel { Default, Fastest };

std::string Gzip(std::string_view bytes, GzipLevel level = GzipLevel::Default);
// Throws an InvalidData error, which names the limit, for data that would inflate past `mostBytes`.
std::string Gunzip(std::string_view compressed, std::optional<std::size_t> mostBytes = {});

// Decompresses a stream that arrives in pieces. Several gzip members in a row read as one, and other bytes after the
// last are ignored. One thread at a time may use it.
class GzipInflater {
 public:
  // Past `mostBytes` in all, a piece throws an InvalidData error that names the limit.
  explicit GzipInflater(std::optional<std::size_t> mostBytes = {});
  GzipInflater(GzipInflater&&) noexcept;
  GzipInflater& operator=(GzipInflater&&) noexcept;
  ~GzipInflater();

  // The bytes that this piece completes, which may be none.
  std::string Inflate(std::string_view piece);

  // Call after the last piece: throws when the stream stopped short. A stream without any bytes counts as empty.
  void Finish() const;

 private:
  struct Stream;
  std::unique_ptr<Stream> _stream;
};

}  // namespace quillmoor
