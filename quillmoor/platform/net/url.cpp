#include "quillmoor/platform/net/url.h"

#include <memory>

#include <arpa/inet.h>
#include <curl/curl.h>

#include "quillmoor/platform/base/encoding.h"
#include "quillmoor/platform/base/error.h"
#include "quillmoor/platform/base/numbers.h"
#include "quillmoor/platform/base/text.h"

namespace quillmoor::net {
namespace {

bool IsUnreserved(char byte) {
  return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
         Contains("-._~", {&byte, 1});
}

bool MayStandInUrl(char byte) {
  return IsUnreserved(byte) || Contains(":/?#[]@!$&'()*+,;=%", {&byte, 1});
}

std::string EscapeAllBut(bool (*isKept)(char), std::string_view text) {
  std::string escaped;
  for (const char byte : text) {
    if (isKept(byte)) {
      escaped += byte;
    } else {
      escaped += '%' + ToUpperHex({&byte, 1});
    }
  }
  return escaped;
}

bool IsAddressOf(int family, std::string_view text) {
  in6_addr address;
  return inet_pton(family, std::string(text).c_str(), &address) == 1;
}

Url Required(std::optional<Url> url) {
  if (!url) throw Error(ErrorKind::Format, "Invalid URL");
  return std::move(*url);
}

}  // namespace

// The parser of the library that also makes the connection, so that the two cannot disagree about a URL's host.
class Url::Parser {
 public:
  // Each text after the first is resolved against what came before.
  Parser& Read(std::string_view text) { return Set(CURLUPART_URL, EscapeAllBut(MayStandInUrl, Trim(text))); }

  Parser& Set(CURLUPart part, const std::string& value) {
    _valid = _valid && curl_url_set(_handle.get(), part, value.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK;
    return *this;
  }

  std::optional<Url> Result() {
    Url url;
    const auto host = Get(CURLUPART_HOST);
    url._host = ToLower(host);
    if (url._host != host) Set(CURLUPART_HOST, url._host);
    if (!_valid) return std::nullopt;

    url._text = Get(CURLUPART_URL, CURLU_NO_DEFAULT_PORT);
    url._scheme = Get(CURLUPART_SCHEME);
    url._port = TryParseInteger<std::uint16_t>(Get(CURLUPART_PORT, CURLU_DEFAULT_PORT)).value_or(0);
    url._path = Get(CURLUPART_PATH);
    url._query = Get(CURLUPART_QUERY);
    return url;
  }

 private:
  std::string Get(CURLUPart part, unsigned flags = 0) const {
    char* text = nullptr;
    curl_url_get(_handle.get(), part, &text, flags);
    const std::unique_ptr<char, decltype(&curl_free)> owner(text, curl_free);
    return text ? text : "";
  }

  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> _handle{curl_url(), curl_url_cleanup};
  bool _valid = true;
};

Url Url::Parse(std::string_view text) {
  return Required(TryParse(text));
}

std::optional<Url> Url::TryParse(std::string_view text) {
  if (IsBlank(text)) return std::nullopt;
  return Parser().Read(text).Result();
}

Url Url::Resolve(std::string_view reference) const {
  const auto document = _text.substr(0, _text.find('#'));
  if (IsBlank(reference) || reference.starts_with('#')) return Parse(document + std::string(reference));
  return Required(Parser().Set(CURLUPART_URL, document).Read(reference).Result());
}

Url Url::WithHost(std::string_view host) const {
  return Required(Parser().Set(CURLUPART_URL, _text).Set(CURLUPART_HOST, std::string(host)).Result());
}

std::string Url::Origin() const {
  const bool implied = _port == 0 || (_scheme == "http" && _port == 80) || (_scheme == "https" && _port == 443);
  return _scheme + "://" + _host + (implied ? "" : ":" + std::to_string(_port));
}

std::string EscapeUrlData(std::string_view text) {
  return EscapeAllBut(IsUnreserved, text);
}

std::string UnescapeUrlData(std::string_view text) {
  std::string plain;
  while (!text.empty()) {
    const auto byte = text[0] == '%' && text.size() >= 3 ? TryFromHex(text.substr(1, 2)) : std::nullopt;
    plain += byte ? byte->front() : text[0];
    text.remove_prefix(byte ? 3 : 1);
  }
  return plain;
}

bool IsIPv4Address(std::string_view text) {
  return IsAddressOf(AF_INET, text);
}

bool IsIPAddress(std::string_view text) {
  const bool bracketed = text.starts_with('[') && text.ends_with(']');
  return IsIPv4Address(text) || IsAddressOf(AF_INET6, bracketed ? text.substr(1, text.size() - 2) : text);
}

}  // namespace quillmoor::net
