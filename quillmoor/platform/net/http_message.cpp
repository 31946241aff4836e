/*
 * Stores HTTP headers as an ordered list and reads lengths, ranges and status names out of
 * replies. Names and values that come in from a list, from raw lines, or through Add and Set pass
 * through MakeHeader, which checks them and settles the spelling of the name; merging copies
 * headers already checked. Look-ups scan the list and ignore case, so a name may occur more than
 * once, and Get joins its values. The reply's length and range getters build on Get and give
 * absent values instead of throwing when a header does not parse.
 */
#include "quillmoor/platform/net/http_message.h"

#include <algorithm>
#include <array>
#include <ostream>

#include <boost/beast/http/status.hpp>
#include <strings.h>

#include "quillmoor/platform/base/numbers.h"
#include "quillmoor/platform/base/text.h"

namespace quillmoor::net {
namespace {

// MakeHeader replaces a name that matches one of these in any case with the spelling here, so
// "content-md5" is stored as "Content-MD5".
constexpr std::string_view kStandardNames[] = {
    "Accept",
    "Accept-Encoding",
    "Accept-Language",
    "Accept-Ranges",
    "Age",
    "Allow",
    "Authorization",
    "Cache-Control",
    "Connection",
    "Content-Disposition",
    "Content-Encoding",
    "Content-Language",
    "Content-Length",
    "Content-Location",
    "Content-MD5",
    "Content-Range",
    "Content-Type",
    "Cookie",
    "Date",
    "ETag",
    "Expect",
    "Expires",
    "Host",
    "If-Modified-Since",
    "If-None-Match",
    "Keep-Alive",
    "Last-Modified",
    "Location",
    "Pragma",
    "Range",
    "Retry-After",
    "Server",
    "Set-Cookie",
    "Transfer-Encoding",
    "User-Agent",
    "Vary",
    "Via",
    "WWW-Authenticate",
};

constexpr std::size_t kFewHeaders = 4;

bool SameName(std::string_view left, std::string_view right) {
  return left.size() == right.size() && strncasecmp(left.data(), right.data(), left.size()) == 0;
}

// A table, since every header of every request and reply passes through it.
constexpr auto kTokenCharacters = [] {
  std::array<bool, 256> table{};
  constexpr std::string_view kSeparators = "\"(),/:;<=>?@[\\]{}";
  // Only visible ASCII is visited, so control characters, the space, DEL and bytes from 0x80 up
  // stay false.
  for (char byte = '!'; byte < 0x7F; ++byte) table[byte] = kSeparators.find(byte) == std::string_view::npos;
  return table;
}();

bool IsTokenCharacter(char character) {
  // Where char is signed, a byte from 0x80 up would be a negative index without the cast.
  return kTokenCharacters[static_cast<unsigned char>(character)];
}

// The messages leave the value out, since it may be a token.
HttpHeader MakeHeader(std::string_view name, std::string_view value) {
  // The test for an empty name is needed because all_of holds for an empty range.
  if (name.empty() || !std::ranges::all_of(name, IsTokenCharacter)) {
    throw Error(ErrorKind::Format, "Invalid header name");
  }
  if (std::ranges::any_of(value, [](char byte) { return byte == '\r' || byte == '\n' || byte == '\0'; })) {
    throw Error(ErrorKind::Format, fmt::format("The value of header {} holds a line break or a NUL", name));
  }
  const auto standard = std::ranges::find_if(kStandardNames, [&](auto known) { return SameName(known, name); });
  return {std::string(standard == std::end(kStandardNames) ? name : *standard), std::string(value)};
}

std::optional<std::int64_t> ParseLength(std::string_view text) {
  const auto length = TryParseInteger<std::int64_t>(text);
  // An empty optional compares less than 0, so this one test turns away both text that did not
  // parse and negative numbers.
  return length >= 0 ? length : std::nullopt;
}

}  // namespace

HttpHeaders::HttpHeaders(std::initializer_list<HttpHeader> headers) {
  for (const auto& [name, value] : headers) Add(name, value);
}

HttpHeaders HttpHeaders::FromLines(std::string_view lines) {
  HttpHeaders headers;
  while (!lines.empty()) {
    const auto end = lines.find('\n');
    const auto line = lines.substr(0, end);
    // The line is taken off before anything can skip it, so the loop ends whatever the line holds.
    lines.remove_prefix(end == std::string_view::npos ? lines.size() : end + 1);
    const auto colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    try {
      // The name is not trimmed, so a space before the colon makes it no token and the line is
      // dropped. Trimming the value also takes off the CR that precedes the line feed.
      headers.Add(line.substr(0, colon), Trim(line.substr(colon + 1)));
    } catch (const Error&) {
      // Left out.
    }
  }
  return headers;
}

void HttpHeaders::Add(std::string_view name, std::string_view value) {
  // Most messages have a few headers, and growing one at a time would move them for each of the first.
  if (_headers.empty()) _headers.reserve(kFewHeaders);
  _headers.push_back(MakeHeader(name, value));
}

void HttpHeaders::Set(std::string_view name, std::string_view value) {
  // Made before anything is removed: a throw leaves the old headers in place, and the copy stays
  // valid even if the arguments point into one of them.
  auto header = MakeHeader(name, value);
  Remove(header.Name);
  _headers.push_back(std::move(header));
}

void HttpHeaders::Remove(std::string_view name) {
  std::erase_if(_headers, [&](const HttpHeader& header) { return SameName(header.Name, name); });
}

// With A: 1, a: 2 here and A: 3, B: 4 as defaults, the result is A: 1, 2 and B: 4.
HttpHeaders HttpHeaders::MergedWith(const HttpHeaders& defaults) && {
  const auto repeatsAName = [&] {
    for (auto header = _headers.begin(); header != _headers.end(); ++header) {
      if (std::any_of(header + 1, _headers.end(),
                      [&](const auto& later) { return SameName(later.Name, header->Name); })) {
        return true;
      }
    }
    return false;
  };
  // The usual request: its own few headers, and no defaults.
  if (defaults._headers.empty() && !repeatsAName()) return std::move(*this);
  HttpHeaders merged;
  merged._headers.reserve(_headers.size() + defaults._headers.size());
  for (const HttpHeaders* const headers : {static_cast<const HttpHeaders*>(this), &defaults}) {
    for (const auto& header : headers->_headers) {
      // Has skips later repeats of a name as well as defaults that are overridden. Get reads only
      // the list being walked, so a default's value is never joined to the request's own.
      if (!merged.Has(header.Name)) merged._headers.push_back({header.Name, *headers->Get(header.Name)});
    }
  }
  return merged;
}

bool HttpHeaders::Has(std::string_view name) const {
  return std::ranges::any_of(_headers, [&](const HttpHeader& header) { return SameName(header.Name, name); });
}

std::optional<std::string> HttpHeaders::Get(std::string_view name) const {
  std::optional<std::string> joined;
  for (const auto& header : _headers) {
    if (SameName(header.Name, name)) joined = joined ? *joined + ", " + header.Value : header.Value;
  }
  return joined;
}

void HttpResponseHead::EnsureSuccess() const {
  if (!IsSuccess()) throw HttpError(Status);
}

std::optional<std::int64_t> HttpResponseHead::ContentLength() const {
  return ParseLength(Headers.Get("Content-Length").value_or(""));
}

ByteRange HttpResponseHead::ContentRange() const {
  constexpr std::string_view kUnit = "bytes ";
  const auto value = Headers.Get("Content-Range").value_or("");
  // A value shorter than the unit gives a shorter piece, which SameName rejects by its size.
  if (!SameName(value.substr(0, kUnit.size()), kUnit)) return {};
  const auto pieces = Split(value.substr(kUnit.size()), '/');
  if (pieces.size() != 2) return {};
  return {.From = ParseLength(Split(pieces[0], '-')[0]), .CompleteLength = ParseLength(pieces[1])};
}

HttpError::HttpError(int status)
    : Error(ErrorKind::HttpRequest, fmt::format("The server answered {} ({})", status, ReasonPhraseOf(status))),
      _failure(HttpFailure::ErrorStatus),
      _status(status) {}

std::string_view ReasonPhraseOf(int status) {
  namespace http = boost::beast::http;
  // Boost also names three codes that are in no standard.
  if (status == 444 || status == 499 || status == 599) return {};
  const auto known = http::int_to_status(static_cast<unsigned>(status));
  // Boost has a placeholder text for unknown codes, which must not pass for a reason phrase.
  return known == http::status::unknown ? std::string_view() : std::string_view(http::obsolete_reason(known));
}

}  // namespace quillmoor::net
