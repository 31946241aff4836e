/*
 * Compresses in one call and inflates piece by piece, both through Drain, which runs a zlib step
 * with a fixed buffer until its output is out. The inflater remembers between pieces where in the
 * data it stands and how much it has produced. This lets it read several gzip members in a row,
 * hold a limit over all of them and tell in Finish whether the last one was cut short.
 */
#include "quillmoor/platform/base/gzip.h"

#include <array>
#include <limits>

#include <fmt/core.h>

#define ZLIB_CONST
#include <zlib.h>

#include "quillmoor/platform/base/action.h"
#include "quillmoor/platform/base/error.h"
#include "quillmoor/platform/base/log.h"

namespace quillmoor {
namespace {

// The largest window, with the gzip header and trailer.
constexpr int kGzipWindowBits = MAX_WBITS + 16;
constexpr int kMemoryLevel = 8;
constexpr Bytef kFirstHeaderByte = 0x1F;

void SetInput(z_stream& stream, std::string_view bytes) {
  // zlib counts its input in a narrower type, and the cast below would silently drop the high bits
  // of a larger size. The stream only points at the bytes, so they must outlive the calls that
  // read them.
  if (bytes.size() > std::numeric_limits<uInt>::max()) throw Error(ErrorKind::OutOfRange, "Too much data for gzip.");
  stream.next_in = reinterpret_cast<const Bytef*>(bytes.data());
  stream.avail_in = static_cast<uInt>(bytes.size());
}

// What `Drain` gives when the output would grow past its limit.
constexpr int kPastLimit = std::numeric_limits<int>::min();

// Calls `step` until it leaves room in its buffer, appends what it wrote, and gives its last status.
int Drain(z_stream& stream, int (*step)(z_stream*, int), int flush, std::string& output,
          std::size_t mostOutput = std::numeric_limits<std::size_t>::max()) {
  std::array<char, 16 * 1024> buffer;
  int status = Z_OK;
  do {
    stream.next_out = reinterpret_cast<Bytef*>(buffer.data());
    stream.avail_out = buffer.size();
    status = step(&stream, flush);
    const auto written = buffer.size() - stream.avail_out;
    // Output grows only after passing this test, so the subtraction cannot wrap. With a limit of
    // 20,000, a first full buffer of 16,384 bytes fits and the next may hold 3,616.
    if (written > mostOutput - output.size()) return kPastLimit;
    output.append(buffer.data(), written);
  } while (status == Z_OK && stream.avail_out == 0);
  return status;
}

}  // namespace

std::string Gzip(std::string_view bytes, GzipLevel level) {
  z_stream stream{};
  const int zlibLevel = level == GzipLevel::Fastest ? Z_BEST_SPEED : Z_DEFAULT_COMPRESSION;
  if (deflateInit2(&stream, zlibLevel, Z_DEFLATED, kGzipWindowBits, kMemoryLevel, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::bad_alloc();
  }
  const ScopeExit end([&] { deflateEnd(&stream); });
  SetInput(stream, bytes);
  std::string compressed;
  Drain(stream, deflate, Z_FINISH, compressed);
  return compressed;
}

std::string Gunzip(std::string_view compressed, std::optional<std::size_t> mostBytes) {
  GzipInflater inflater(mostBytes);
  auto bytes = inflater.Inflate(compressed);
  inflater.Finish();
  return bytes;
}

// zlib's inner state points back at its z_stream, so this must stay at one address. The inflater
// holds it by pointer, and moving the inflater moves only that pointer.
struct GzipInflater::Stream : z_stream {
  enum class Place { Start, InMember, AfterMember, PastTheEnd };

  Stream() : z_stream() {
    if (inflateInit2(this, kGzipWindowBits) != Z_OK) throw std::bad_alloc();
  }
  ~Stream() { inflateEnd(this); }

  Place At = Place::Start;
  std::optional<std::size_t> Most;
  std::size_t Inflated = 0;
};

GzipInflater::GzipInflater(std::optional<std::size_t> mostBytes) : _stream(std::make_unique<Stream>()) {
  _stream->Most = mostBytes;
}
GzipInflater::GzipInflater(GzipInflater&&) noexcept = default;
GzipInflater& GzipInflater::operator=(GzipInflater&&) noexcept = default;
GzipInflater::~GzipInflater() = default;

std::string GzipInflater::Inflate(std::string_view piece) {
  using enum Stream::Place;
  auto& stream = *_stream;
  SetInput(stream, piece);
  std::string bytes;
  while (stream.avail_in > 0) {
    // After a complete member, a byte that cannot start another one marks the rest as padding. It
    // is ignored, in this piece and in later ones.
    if (stream.At == AfterMember && *stream.next_in != kFirstHeaderByte) stream.At = PastTheEnd;
    if (stream.At == PastTheEnd) break;
    stream.At = InMember;
    // Counts what earlier pieces produced. The output of this piece is in `bytes`, which Drain
    // subtracts itself, so `Inflated` is raised only after the loop.
    const auto room = stream.Most ? *stream.Most - stream.Inflated : std::numeric_limits<std::size_t>::max();
    const int status = Drain(stream, inflate, Z_NO_FLUSH, bytes, room);
    if (status == kPastLimit) {
      const auto message = fmt::format("The gzip data inflates past its limit of {} bytes.", *stream.Most);
      LogWarning(message);
      throw Error(ErrorKind::InvalidData, message);
    }
    if (status == Z_STREAM_END) {
      stream.At = AfterMember;
      // Readies zlib for another member but leaves the unread input in place, so the loop goes on
      // right behind the trailer.
      inflateReset(&stream);
    } else if (status != Z_OK && status != Z_BUF_ERROR) {
      throw Error(ErrorKind::InvalidData, "The gzip data is damaged.");
    }
  }
  stream.Inflated += bytes.size();
  return bytes;
}

void GzipInflater::Finish() const {
  // Passes when no byte was ever given, so empty input inflates to empty output.
  if (_stream->At == Stream::Place::InMember) throw Error(ErrorKind::InvalidData, "The gzip data ends too early.");
}

}  // namespace quillmoor
