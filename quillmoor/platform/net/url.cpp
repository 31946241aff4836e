#include "quillmoor/platform/net/url.h"

#include <algorithm>
#include <array>
#include <memory>
#include <ranges>

#include <arpa/inet.h>
#include <curl/curl.h>
#include <fmt/core.h>

#include "quillmoor/platform/base/encoding.h"
#include "quillmoor/platform/base/error.h"
#include "quillmoor/platform/base/numbers.h"
#include "quillmoor/platform/base/text.h"
#include "quillmoor/platform/net/url_web_form.h"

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

// Bytes that libcurl neither escapes nor normalises in a path or a query: a table, since every byte of every request's
// path is looked up in it.
constexpr auto kPlainInPath = [] {
  std::array<bool, 256> table{};
  for (char byte = '0'; byte <= '9'; ++byte) table[byte] = true;
  for (char byte = 'a'; byte <= 'z'; ++byte) table[byte] = table[byte - 'a' + 'A'] = true;
  for (const char byte : std::string_view("-._~/!$&'()*+,;=:@")) table[static_cast<unsigned char>(byte)] = true;
  return table;
}();

bool IsPlainInPath(char byte) {
  return kPlainInPath[static_cast<unsigned char>(byte)];
}

// Four decimal numbers up to 255, none with a leading zero.
bool IsCanonicalIPv4(std::string_view host) {
  int parts = 0;
  for (const auto part : std::views::split(host, '.')) {
    const std::string_view digits(part.begin(), part.end());
    const auto value = TryParseInteger<std::uint8_t>(digits);
    if (!value || digits.size() > 3 || (digits.size() > 1 && digits[0] == '0') || digits.front() == '+') return false;
    ++parts;
  }
  return parts == 4;
}

// Letters, digits, dots and hyphens, in lower case, without an empty label. One that could be read as a number, that
// ends in a label that could, or that holds an international label in ASCII is read as a browser reads it.
bool IsPlainHost(std::string_view host) {
  const auto isLabelByte = [](char byte) {
    return (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') || byte == '-';
  };
  if (host.empty() || host.front() == '.' || host.back() == '.' || Contains(host, "..") || Contains(host, "xn--")) {
    return false;
  }
  if (!std::ranges::all_of(host, [&](char byte) { return byte == '.' || isLabelByte(byte); })) return false;
  const auto isNumeric = [](char byte) {
    return (byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'f') || byte == 'x';
  };
  const auto lastLabel = host.substr(host.rfind('.') + 1);
  if (IsCanonicalIPv4(host)) return true;
  return lastLabel.front() >= 'a' && lastLabel.front() <= 'z' &&
         !std::ranges::all_of(host, [&](char byte) { return byte == '.' || isNumeric(byte); });
}

constexpr std::string_view kWhatToGive =
    "give an absolute URL with a scheme and a host, such as https://api.example.test/";

// Says what was wrong, and quotes the text only when `what` names it.
Url Required(std::optional<Url> url, std::string_view text, std::optional<std::string_view> what = std::nullopt) {
  if (url) return std::move(*url);
  const auto subject = what ? std::string(*what) : "The URL";
  if (IsBlank(text)) throw Error(ErrorKind::Format, fmt::format("{} is empty: {}", subject, kWhatToGive));
  const auto quoted = what ? fmt::format(" \"{}\"", text) : "";
  throw Error(ErrorKind::Format,
              fmt::format("{}{} is not a URL that a browser would read: {}", subject, quoted, kWhatToGive));
}

}  // namespace

// The parser of the library that also makes the connection, so that the two cannot disagree about a URL's host.
class Url::Parser {
 public:
  // Each text after the first is resolved against what came before.
  Parser& Read(std::string_view text) { return ReadAsItStands(Trim(text)); }

  // For a text that a browser's reading has already stripped, which may start with what `Trim` would take away.
  Parser& ReadAsItStands(std::string_view text) { return Set(CURLUPART_URL, EscapeAllBut(MayStandInUrl, text)); }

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
    url.NoteOrigin();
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
  return Required(TryParse(text), text);
}

Url Url::Parse(std::string_view text, std::string_view what) {
  return Required(TryParse(text), text, what);
}

std::optional<Url> Url::TryParse(std::string_view text) {
  if (auto plain = TryParsePlain(text)) return plain;
  return ParseThroughLibrary(text);
}

std::optional<Url> ParseThroughLibrary(std::string_view text) {
  text = Trim(text);
  if (text.empty()) return std::nullopt;
  if (!HasWebScheme(text)) return Url::Parser().Read(text).Result();
  // libcurl reads the form that every reader agrees on.
  const auto form = InWebForm(text);
  return form ? Url::Parser().ReadAsItStands(*form).Result() : std::nullopt;
}

// Parsing through libcurl costs about as much as the rest of a small request.
std::optional<Url> Url::TryParsePlain(std::string_view text) {
  Url url;
  for (const std::string_view scheme : {"http", "https"}) {
    if (text.starts_with(scheme) && text.substr(scheme.size()).starts_with("://")) url._scheme = scheme;
  }
  if (url._scheme.empty()) return std::nullopt;
  const auto authority =
      text.substr(url._scheme.size() + 3, text.find('/', url._scheme.size() + 3) - url._scheme.size() - 3);
  const auto rest = text.substr(url._scheme.size() + 3 + authority.size());
  const auto colon = authority.find(':');
  url._host = authority.substr(0, colon);
  if (!IsPlainHost(url._host)) return std::nullopt;

  url._port = url.StandardPort();
  if (colon != std::string_view::npos) {
    const auto digits = authority.substr(colon + 1);
    const auto port = TryParseInteger<std::uint16_t>(digits);
    const bool allDigits = std::ranges::all_of(digits, [](char byte) { return byte >= '0' && byte <= '9'; });
    if (!port || !allDigits || *port == 0 || digits.size() > 5 || digits[0] == '0') return std::nullopt;
    url._port = *port;
  }
  if (!url.TakePlainPathAndQuery(rest)) return std::nullopt;
  // The text's own origin is in normal form, unless it names the scheme's port.
  if (colon != std::string_view::npos && url._port == url.StandardPort()) {
    url.JoinText(url.Origin());
  } else {
    url.JoinText(text.substr(0, url._scheme.size() + 3 + authority.size()));
  }
  return url;
}

void Url::JoinText(std::string_view origin) {
  _text.reserve(origin.size() + _path.size() + 1 + _query.size());
  _text.assign(origin).append(_path);
  if (!_query.empty()) _text.append("?").append(_query);
  _originLength = origin.size();
}

void Url::NoteOrigin() {
  if ((_scheme != "http" && _scheme != "https") || !IsPlainHost(_host)) return;
  const auto origin = Origin();
  if (_text.starts_with(origin) && _text.size() > origin.size() && _text[origin.size()] == '/') {
    _originLength = origin.size();
  }
}

std::uint16_t Url::StandardPort() const {
  return _scheme == "https" ? 443 : 80;
}

bool Url::TakePlainPathAndQuery(std::string_view rest) {
  const auto question = rest.find('?');
  const auto path = rest.substr(0, question);
  const auto query = question == std::string_view::npos ? std::string_view() : rest.substr(question + 1);
  if (!rest.empty() && (!path.starts_with('/') || path.starts_with("//"))) return false;
  if (Contains(path, "/.") || (question != std::string_view::npos && query.empty())) return false;
  if (!std::ranges::all_of(path, IsPlainInPath) ||
      !std::ranges::all_of(query, [](char byte) { return byte == '?' || IsPlainInPath(byte); })) {
    return false;
  }
  _path = path.empty() ? "/" : std::string(path);
  _query = query;
  return true;
}

Url Url::Resolve(std::string_view reference) const {
  // The common reference, a path from the root, against a plain base without user or password: the base's origin
  // stands, and only the reference needs reading.
  if (_originLength != 0 && reference.starts_with('/') && !reference.starts_with("//")) {
    Url url;
    if (url.TakePlainPathAndQuery(reference)) {
      url._scheme = _scheme;
      url._host = _host;
      url._port = _port;
      url.JoinText(std::string_view(_text).substr(0, _originLength));
      return url;
    }
  }
  const auto document = _text.substr(0, _text.find('#'));
  if (IsBlank(reference) || reference.starts_with('#')) return Parse(document + std::string(reference));
  if (_scheme != "http" && _scheme != "https") {
    return Required(Parser().Set(CURLUPART_URL, document).Read(reference).Result(), reference);
  }
  const auto read = ReadWebReference(reference, _scheme);
  if (read && read->IsAbsolute) return Parse(read->Text);
  return Required(read ? Parser().Set(CURLUPART_URL, document).ReadAsItStands(read->Text).Result() : std::nullopt,
                  reference);
}

Url Url::WithHost(std::string_view host) const {
  return Required(Parser().Set(CURLUPART_URL, _text).Set(CURLUPART_HOST, std::string(host)).Result(), host);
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
