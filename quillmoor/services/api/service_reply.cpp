/*
 * Turns the raw bytes of an HTTP reply into text that JSON can be read from, and turns failures
 * into ApiExceptions. The constructor inflates first and decodes by byte-order mark second; Read
 * in the header then parses the text and comes back here to throw if there is no usable value.
 * TextOfBody shares the decoding for callers that want plain text.
 */
#include "quillmoor/services/api/service_reply.h"

#include <algorithm>

#include <fmt/core.h>

#include "quillmoor/kit/settings.h"
#include "quillmoor/platform/base/gzip.h"
#include "quillmoor/platform/base/text.h"
#include "quillmoor/services/api/api_exception.h"

namespace quillmoor::services::detail {
namespace {

using namespace std::string_view_literals;

// The mark is one code unit long.
struct WideEncoding {
  // Its size doubles as the step width in DecodeWide: two bytes for UTF-16, four for UTF-32. A
  // view keeps the length of marks that contain zero bytes.
  std::string_view Mark;
  bool IsBigEndian;
};

// The longer marks come first, since one of them begins like a shorter one.
constexpr WideEncoding kWideEncodings[] = {
    {"\xFF\xFE\0\0"sv, false}, {"\0\0\xFE\xFF"sv, true}, {"\xFF\xFE"sv, false}, {"\xFE\xFF"sv, true}};

// Points into the constant table, so the result stays valid. Null means no wide mark, as for UTF-8
// or an empty body.
const WideEncoding* WideEncodingOf(std::string_view bytes) {
  const auto found =
      std::ranges::find_if(kWideEncodings, [&](const auto& each) { return bytes.starts_with(each.Mark); });
  return found != std::end(kWideEncodings) ? found : nullptr;
}

std::string DecodeWide(std::string_view bytes, const WideEncoding& encoding) {
  const auto width = encoding.Mark.size();
  std::u32string units;
  // Starts behind the mark. Bytes at the end that do not fill a unit are dropped.
  for (auto start = width; start + width <= bytes.size(); start += width) {
    char32_t unit = 0;
    for (std::size_t i = 0; i < width; ++i) {
      // For C6 5B in little-endian order, 5B is read first and the result is 0x5BC6. Without the
      // cast a signed char such as C6 would spread its sign over the upper bits.
      unit = unit << 8 | static_cast<unsigned char>(bytes[start + (encoding.IsBigEndian ? i : width - 1 - i)]);
    }
    units += unit;
  }
  // UTF-16 may hold surrogate pairs that have to be joined, while a UTF-32 unit is a whole code
  // point.
  if (width == sizeof(char16_t)) return FromUtf16(std::u16string(units.begin(), units.end()));
  std::string text;
  for (const auto character : units) AppendCodePoint(text, character);
  return text;
}

}  // namespace

bool ContentIsGzipEncoded(const net::HttpHeaders& headers) {
  const auto codings = headers.Get("Content-Encoding");
  // Trim drops the space after a comma, as in "identity, gzip".
  return codings && Trim(Split(*codings, ',').back()) == "gzip";
}

void ThrowUnreachable() {
  throw ApiException("Network Unreachable", ApiException::kOffline, std::nullopt, std::nullopt);
}

void ThrowSendFailure(const std::exception_ptr& error, bool wasOffline) {
  // The offline state wins over the error, which is then not kept as a cause.
  if (wasOffline) ThrowUnreachable();
  const auto kind = KindOf(error);
  // Other kinds, such as InvalidData, say more by themselves and keep their own type.
  if (kind != ErrorKind::HttpRequest && kind != ErrorKind::Cancelled && kind != ErrorKind::Timeout) {
    std::rethrow_exception(error);
  }
  throw ApiException("Error making api request", ApiException::kSendFailed, std::nullopt, std::nullopt, error);
}

ServiceReply::ServiceReply(net::HttpResponseHead head, std::string body, const json::Settings& settings)
    : _head(std::move(head)), _text(std::move(body)), _settings(settings) {
  // An empty body is no gzip stream, so it skips the inflating and Read reports it as null.
  if (!_text.empty() && ContentIsGzipEncoded(_head.Headers)) {
    _text = Gunzip(_text, kit::Settings::Current()->MostReplyBytes);
  }
  // The JSON reader sees to UTF-8 itself.
  if (const auto* encoding = WideEncodingOf(_text)) _text = DecodeWide(_text, *encoding);
}

void ServiceReply::ThrowUnreadable(std::string_view typeName, std::exception_ptr cause) const {
  // The response text is left empty here; the cause says what did not fit.
  throw ApiException(fmt::format("Could not deserialize the response body stream as {}.", typeName), _head.Status, "",
                     _head.Headers, std::move(cause));
}

void ServiceReply::ThrowNull() const {
  throw ApiException("Response was null which was not expected.", _head.Status, "", _head.Headers);
}

std::string TextOfBody(std::string_view bytes) {
  const auto* encoding = WideEncodingOf(bytes);
  // Bytes are not inflated here, so a gzipped body has to be passed in inflated.
  return encoding ? DecodeWide(bytes, *encoding) : ToValidUtf8(WithoutBom(bytes));
}

}  // namespace quillmoor::services::detail
