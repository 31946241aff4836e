#include "quillmoor/platform/net/url_web_form.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <ranges>
#include <vector>

#include <arpa/inet.h>
#include <fmt/core.h>
#include <unicode/uidna.h>

#include "quillmoor/platform/base/encoding.h"
#include "quillmoor/platform/base/text.h"
#include "quillmoor/platform/net/url.h"

namespace quillmoor::net {
namespace {

constexpr std::pair<std::string_view, std::string_view> kWebSchemes[] = {{"http", "80"}, {"https", "443"}};
constexpr std::string_view kSchemeBytes = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+-.";
constexpr std::uint64_t kNoIPv4Number = std::uint64_t{1} << 32;

bool IsAsciiLetter(char byte) {
  return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z');
}

bool IsDigit(char byte) {
  return byte >= '0' && byte <= '9';
}

bool IsControlOrSpace(char byte) {
  return static_cast<unsigned char>(byte) <= 0x20;
}

// What a browser leaves out before it reads: controls and spaces at either end, tabs and line breaks anywhere.
std::string Stripped(std::string_view text) {
  while (!text.empty() && IsControlOrSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsControlOrSpace(text.back())) text.remove_suffix(1);
  std::string kept;
  kept.reserve(text.size());
  std::ranges::copy_if(text, std::back_inserter(kept), [](char byte) { return !Contains("\t\n\r", {&byte, 1}); });
  return kept;
}

// In lower case, when the text starts with a scheme and its colon.
std::optional<std::string> SchemeOf(std::string_view text) {
  if (text.empty() || !IsAsciiLetter(text[0])) return std::nullopt;
  const auto end = text.find_first_not_of(kSchemeBytes);
  if (end == std::string_view::npos || text[end] != ':') return std::nullopt;
  return ToLower(text.substr(0, end));
}

std::optional<std::string_view> DefaultPortOf(std::string_view scheme) {
  const auto known = std::ranges::find(kWebSchemes, scheme, &std::pair<std::string_view, std::string_view>::first);
  return known == std::end(kWebSchemes) ? std::nullopt : std::optional(known->second);
}

std::string EscapedUserPart(std::string_view part) {
  std::string escaped;
  for (const char byte : part) {
    const bool kept =
        !IsControlOrSpace(byte) && byte != '\x7F' && !(byte & 0x80) && !Contains("\"#<>?`{}/:;=@[\\]^|", {&byte, 1});
    escaped += kept ? std::string(1, byte) : '%' + ToUpperHex({&byte, 1});
  }
  return escaped;
}

// The user's name and password with the "@" after them, or nothing when both are empty.
std::string UserInfo(std::string_view written) {
  const auto colon = written.find(':');
  const auto user = EscapedUserPart(written.substr(0, colon));
  const auto password = colon == std::string_view::npos ? "" : EscapedUserPart(written.substr(colon + 1));
  if (user.empty() && password.empty()) return "";
  return user + (password.empty() ? "" : ":" + password) + "@";
}

std::vector<std::string_view> Labels(std::string_view host) {
  std::vector<std::string_view> labels;
  for (const auto label : std::views::split(host, '.')) labels.emplace_back(label.begin(), label.end());
  if (labels.size() > 1 && labels.back().empty()) labels.pop_back();
  return labels;
}

// A part of an IPv4 address: hexadecimal after "0x", octal after another leading 0, else decimal. Anything past 32 bits
// counts as `kNoIPv4Number`.
std::optional<std::uint64_t> IPv4Number(std::string_view part) {
  if (part.empty()) return std::nullopt;
  int radix = 10;
  if (part.size() >= 2 && part[0] == '0' && (part[1] == 'x' || part[1] == 'X')) {
    radix = 16;
    part.remove_prefix(2);
  } else if (part.size() >= 2 && part[0] == '0') {
    radix = 8;
    part.remove_prefix(1);
  }
  std::uint64_t value = 0;
  for (const char byte : part) {
    const char lower = static_cast<char>(byte | 0x20);
    const int digit = IsDigit(byte) ? byte - '0' : (lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : radix);
    if (digit >= radix) return std::nullopt;
    value = std::min(value * radix + digit, kNoIPv4Number);
  }
  return value;
}

bool EndsInNumber(const std::vector<std::string_view>& labels) {
  const auto last = labels.back();
  return (!last.empty() && std::ranges::all_of(last, IsDigit)) || IPv4Number(last);
}

// Up to four numbers, the last of which fills the bytes that the others leave.
std::optional<std::string> IPv4Text(const std::vector<std::string_view>& parts) {
  if (parts.size() > 4) return std::nullopt;
  std::uint64_t address = 0;
  for (std::size_t at = 0; at + 1 < parts.size(); ++at) {
    const auto number = IPv4Number(parts[at]);
    if (!number || *number > 255) return std::nullopt;
    address |= *number << (8 * (3 - at));
  }
  const auto last = IPv4Number(parts.back());
  if (!last || *last >= (std::uint64_t{1} << (8 * (5 - parts.size())))) return std::nullopt;
  address += *last;
  return fmt::format("{}.{}.{}.{}", address >> 24, (address >> 16) & 255, (address >> 8) & 255, address & 255);
}

// Eight pieces in hexadecimal, the first longest run of two or more zeros written as "::".
std::optional<std::string> IPv6Text(std::string_view inside) {
  in6_addr address;
  if (inet_pton(AF_INET6, std::string(inside).c_str(), &address) != 1) return std::nullopt;
  std::array<unsigned, 8> pieces;
  for (std::size_t at = 0; at < pieces.size(); ++at) {
    pieces[at] = address.s6_addr[2 * at] << 8 | address.s6_addr[2 * at + 1];
  }
  std::size_t compressed = pieces.size();
  std::size_t longest = 1;
  for (std::size_t start = 0; start < pieces.size();) {
    std::size_t end = start;
    while (end < pieces.size() && pieces[end] == 0) ++end;
    if (end - start > longest) std::tie(compressed, longest) = std::pair(start, end - start);
    start = std::max(end, start + 1);
  }
  std::string text = "[";
  for (std::size_t at = 0; at < pieces.size(); ++at) {
    if (at == compressed) {
      text += at == 0 ? "::" : ":";
      at += longest - 1;
      continue;
    }
    text += fmt::format("{:x}", pieces[at]);
    if (at + 1 < pieces.size()) text += ':';
  }
  return text + "]";
}

// Hyphens and lengths, which browsers let pass.
constexpr std::uint32_t kToleratedIdnaErrors = UIDNA_ERROR_EMPTY_LABEL | UIDNA_ERROR_LABEL_TOO_LONG |
                                               UIDNA_ERROR_DOMAIN_NAME_TOO_LONG | UIDNA_ERROR_LEADING_HYPHEN |
                                               UIDNA_ERROR_TRAILING_HYPHEN | UIDNA_ERROR_HYPHEN_3_4;

// The international name in ASCII, as browsers map it.
std::optional<std::string> MappedToAscii(const std::string& domain) {
  static const UIDNA* const mapper = [] {
    UErrorCode status = U_ZERO_ERROR;
    return uidna_openUTS46(UIDNA_NONTRANSITIONAL_TO_ASCII | UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ, &status);
  }();
  if (!mapper) return std::nullopt;
  std::string ascii(domain.size() * 4 + 16, '\0');
  UErrorCode status = U_ZERO_ERROR;
  UIDNAInfo info = UIDNA_INFO_INITIALIZER;
  const auto length = uidna_nameToASCII_UTF8(mapper, domain.data(), static_cast<std::int32_t>(domain.size()),
                                             ascii.data(), static_cast<std::int32_t>(ascii.size()), &info, &status);
  if (U_FAILURE(status) || (info.errors & ~kToleratedIdnaErrors) != 0) return std::nullopt;
  ascii.resize(length);
  return ascii;
}

bool IsForbiddenInDomain(char byte) {
  return IsControlOrSpace(byte) || byte == '\x7F' || Contains("#%/:<>?@[\\]^|", {&byte, 1});
}

std::optional<std::string> DomainText(std::string_view written) {
  const auto decoded = UnescapeUrlData(written);
  const bool isAscii = std::ranges::none_of(decoded, [](char byte) { return (byte & 0x80) != 0; });
  const auto domain = isAscii && !Contains(ToLower(decoded), "xn--") ? ToLower(decoded) : MappedToAscii(decoded);
  if (!domain || domain->empty() || std::ranges::any_of(*domain, IsForbiddenInDomain)) return std::nullopt;
  const auto labels = Labels(*domain);
  return EndsInNumber(labels) ? IPv4Text(labels) : domain;
}

// Nothing for the scheme's own port.
std::optional<std::string> PortText(std::string_view digits, std::string_view defaultPort) {
  if (!std::ranges::all_of(digits, IsDigit)) return std::nullopt;
  if (digits.empty()) return "";
  digits.remove_prefix(std::min(digits.find_first_not_of('0'), digits.size() - 1));
  if (digits.size() > 5 || (digits.size() == 5 && digits > "65535")) return std::nullopt;
  return digits == defaultPort ? "" : ":" + std::string(digits);
}

std::optional<std::string> HostAndPort(std::string_view authority, std::string_view defaultPort) {
  const bool bracketed = authority.starts_with('[');
  const auto hostEnd = bracketed ? authority.find(']') + 1 : std::min(authority.find(':'), authority.size());
  if (bracketed && hostEnd == 0) return std::nullopt;
  const auto afterHost = authority.substr(hostEnd);
  if (!afterHost.empty() && afterHost[0] != ':') return std::nullopt;
  const auto written = authority.substr(0, hostEnd);
  const auto host = bracketed ? IPv6Text(written.substr(1, written.size() - 2)) : DomainText(written);
  const auto port = afterHost.empty() ? std::optional<std::string>("") : PortText(afterHost.substr(1), defaultPort);
  if (!host || !port) return std::nullopt;
  return *host + *port;
}

// The rest of the address with the backslashes of its path turned to slashes: the query and the fragment keep theirs.
std::string WithSlashesInPath(std::string_view rest) {
  const auto pathEnd = std::min(rest.find_first_of("?#"), rest.size());
  return ReplaceAll(rest.substr(0, pathEnd), "\\", "/").append(rest.substr(pathEnd));
}

}  // namespace

bool HasWebScheme(std::string_view text) {
  const auto scheme = SchemeOf(Stripped(text));
  return scheme && DefaultPortOf(*scheme);
}

std::optional<std::string> InWebForm(std::string_view text) {
  const auto kept = Stripped(text);
  const auto scheme = SchemeOf(kept);
  const auto defaultPort = scheme ? DefaultPortOf(*scheme) : std::nullopt;
  if (!defaultPort) return std::nullopt;
  auto rest = std::string_view(kept).substr(scheme->size() + 1);
  rest.remove_prefix(std::min(rest.find_first_not_of("/\\"), rest.size()));
  const auto authorityEnd = std::min(rest.find_first_of("/\\?#"), rest.size());
  auto authority = rest.substr(0, authorityEnd);
  std::string form = *scheme + "://";
  // Only the last "@" ends the user's part.
  if (const auto at = authority.rfind('@'); at != std::string_view::npos) {
    form += UserInfo(authority.substr(0, at));
    authority.remove_prefix(at + 1);
  }
  const auto hostAndPort = HostAndPort(authority, *defaultPort);
  if (!hostAndPort) return std::nullopt;
  return form + *hostAndPort + WithSlashesInPath(rest.substr(authorityEnd));
}

std::optional<WebReference> ReadWebReference(std::string_view reference, std::string_view baseScheme) {
  auto kept = Stripped(reference);
  if (const auto scheme = SchemeOf(kept)) {
    if (!DefaultPortOf(*scheme)) return WebReference{std::move(kept), true};
    const auto afterScheme = std::string_view(kept).substr(scheme->size() + 1);
    // "http:page" against an http base is a path of the base's.
    if (*scheme != baseScheme || afterScheme.starts_with('/') || afterScheme.starts_with('\\')) {
      auto form = InWebForm(kept);
      if (!form) return std::nullopt;
      return WebReference{std::move(*form), true};
    }
    kept.erase(0, scheme->size() + 1);
  }
  auto relative = WithSlashesInPath(kept);
  if (!relative.starts_with("//")) {
    // A first segment with a colon, as in "https:https:x", would read as a scheme.
    const auto firstSegment = std::string_view(relative).substr(0, relative.find_first_of("/?#"));
    if (Contains(firstSegment, ":")) relative.insert(0, "./");
    return WebReference{std::move(relative), false};
  }
  auto form = InWebForm(std::string(baseScheme) + ":" + relative);
  if (!form) return std::nullopt;
  return WebReference{std::move(*form), true};
}

}  // namespace quillmoor::net
