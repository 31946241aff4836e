/*
 * Turns JSON text into a flat tape: one token per value in the order of the text, with the
 * characters of keys and scalars in one shared buffer that the tokens slice. The Document
 * constructor prepares the text and calls Record, which runs Boost's parser with a TapeRecorder as
 * its handler. Only when that pass fails is the text mended and recorded again, so valid input
 * pays for a single pass.
 */
#include <limits>

#include <boost/json/basic_parser_impl.hpp>
#include <fmt/core.h>

#include "quillmoor/platform/base/encoding.h"
#include "quillmoor/platform/base/text.h"
#include "quillmoor/platform/json/node.h"
#include "quillmoor/platform/json/tape.h"

// The operations of Document, which node.h declares: parsing a text onto its tape.

namespace quillmoor::json {
namespace {

using boost::json::error_code;
using detail::Slice;
using detail::Tape;
using Chars = boost::json::string_view;

constexpr std::size_t kMaxDepth = 64;
// A tape counts in 32 bits, and mending broken characters can triple the text.
constexpr std::size_t kMaxTextSize = std::numeric_limits<std::uint32_t>::max() / 3;
constexpr std::size_t kUsualBytesPerToken = 16;

// Records what the parser reports. The parser dictates the names.
class TapeRecorder {
 public:
  // The parser demands these limits. Each equals the bound on the whole text, so no part of an
  // unmended text can exceed them.
  static constexpr std::size_t max_object_size = kMaxTextSize;
  static constexpr std::size_t max_array_size = kMaxTextSize;
  static constexpr std::size_t max_key_size = kMaxTextSize;
  static constexpr std::size_t max_string_size = kMaxTextSize;

  explicit TapeRecorder(Tape& tape) : _tape(tape) {}

  bool on_document_begin(error_code&) { return true; }
  bool on_document_end(error_code&) { return true; }
  bool on_comment_part(Chars, error_code&) { return true; }
  bool on_comment(Chars, error_code&) { return true; }

  bool on_array_begin(error_code&) { return Open(Kind::Array); }
  bool on_array_end(std::size_t count, error_code&) { return Close(count); }
  bool on_object_begin(error_code&) { return Open(Kind::Object); }
  bool on_object_end(std::size_t count, error_code&) { return Close(count); }

  bool on_key_part(Chars part, std::size_t, error_code&) { return Append(part); }
  bool on_string_part(Chars part, std::size_t, error_code&) { return Append(part); }
  bool on_number_part(Chars part, error_code&) { return Append(part); }

  bool on_key(Chars last, std::size_t, error_code&) {
    _key = TakeText(last);
    return true;
  }
  bool on_string(Chars last, std::size_t, error_code&) { return Add(Kind::String, TakeText(last)); }
  bool on_int64(std::int64_t, Chars last, error_code&) { return Add(Kind::Number, TakeText(last)); }
  bool on_uint64(std::uint64_t, Chars last, error_code&) { return Add(Kind::Number, TakeText(last)); }
  bool on_double(double, Chars last, error_code&) { return Add(Kind::Number, TakeText(last)); }
  bool on_bool(bool flag, error_code&) { return Add(Kind::Bool, TakeText(flag ? "true" : "false")); }
  bool on_null(error_code&) { return Add(Kind::Null, {}); }

 private:
  std::uint32_t TokenCount() const { return static_cast<std::uint32_t>(_tape.Tokens.size()); }

  bool Append(Chars part) {
    _tape.Characters.append(part.data(), part.size());
    return true;
  }

  // Ends the text gathered since the last call. With 10 characters on the tape, the part "ab" and
  // the last part "c" give {10, 3}, and the next text begins at 13.
  Slice TakeText(Chars last) {
    Append(last);
    const auto end = static_cast<std::uint32_t>(_tape.Characters.size());
    const auto begin = std::exchange(_textBegin, end);
    return {begin, end - begin};
  }

  // End starts as the index just after this token, which is final for a scalar; Close moves it for
  // a container. Taking the key empties it, so array items carry none. {"a":[7]} gives three
  // tokens, all ending at 3.
  bool Add(Kind kind, Slice text) {
    _tape.Tokens.push_back({.Kind = kind, .End = TokenCount() + 1, .Key = std::exchange(_key, {}), .Text = text});
    return true;
  }

  bool Open(Kind kind) {
    // Must come before Add, while the count is still the index of the container's own token.
    _open.push_back(TokenCount());
    return Add(kind, {});
  }

  bool Close(std::size_t count) {
    // Containers are remembered by index because growing Tokens may move them.
    auto& token = _tape.Tokens[_open.back()];
    token.End = TokenCount();
    token.Count = static_cast<std::uint32_t>(count);
    _open.pop_back();
    return true;
  }

  Tape& _tape;
  std::vector<std::uint32_t> _open;
  Slice _key;
  std::uint32_t _textBegin = 0;
};

// Gives what is wrong with the text, if anything.
std::optional<std::string> Record(std::string_view text, Document::Extent extent, Tape& tape) {
  // A failed first pass leaves tokens and characters behind, which the second must not see.
  tape.Tokens.clear();
  tape.Tokens.reserve(text.size() / kUsualBytesPerToken + 1);
  tape.Characters.clear();
  tape.Characters.reserve(text.size());

  boost::json::parse_options options;
  options.max_depth = kMaxDepth;
  boost::json::basic_parser<TapeRecorder> parser(options, tape);
  error_code error;
  // False says that no more text follows, so an unfinished value is an error. Blanks after the
  // value count as used.
  const auto used = parser.write_some(false, text.data(), text.size(), error);
  if (!error && used < text.size() && extent == Document::Extent::WholeText) error = boost::json::error::extra_data;
  if (!error) return std::nullopt;
  return fmt::format("Not JSON at byte {}: {}", used, error.message());
}

constexpr std::size_t kEscapeSize = 6;

// Whether the text starts with \uDxxx, the first x being one of `digits`.
bool StartsWithSurrogate(std::string_view text, std::string_view digits) {
  // The size check comes first, as the later tests read up to the sixth character.
  return text.size() >= kEscapeSize && (text.starts_with("\\ud") || text.starts_with("\\uD")) &&
         digits.find(text[3]) != std::string_view::npos && TryFromHex(text.substr(4, 2));
}

std::string WithoutBrokenCharacters(std::string_view text) {
  std::string mended;
  while (!text.empty()) {
    std::size_t size = text.starts_with("\\\\") ? 2 : 1;
    // A high half directly followed by a low half is a valid pair and stays. Either half alone
    // becomes U+FFFD below.
    if (StartsWithSurrogate(text, "89abAB") && StartsWithSurrogate(text.substr(kEscapeSize), "cdefCDEF")) {
      size = 2 * kEscapeSize;
      mended += text.substr(0, size);
    } else if (StartsWithSurrogate(text, "89abcdefABCDEF")) {
      size = kEscapeSize;
      mended += "\\uFFFD";
    } else {
      mended += text.substr(0, size);
    }
    text.remove_prefix(size);
  }
  return ToValidUtf8(mended);
}

}  // namespace

Document::Document(std::string_view text, Extent extent, const Settings& settings) : _tape(std::make_unique<Tape>()) {
  if (text.size() > kMaxTextSize) throw Error(ErrorKind::JsonSyntax, "The JSON text is too long");
  _tape->Settings = settings;
  text = WithoutBom(text);
  _isBlank = text.find_first_not_of(" \t\r\n") == std::string_view::npos;
  // Gives blank text a null root, so that Root has a token to point at.
  if (_isBlank) text = "null";
  // No problem means success. The tape copies what it keeps, so the mended temporary below may go
  // too.
  if (!Record(text, extent, *_tape)) return;
  if (const auto problem = Record(WithoutBrokenCharacters(text), extent, *_tape)) {
    throw Error(ErrorKind::JsonSyntax, *problem);
  }
}

// Defined here because destroying the tape needs its full type, which node.h only declares.
Document::~Document() = default;

}  // namespace quillmoor::json
