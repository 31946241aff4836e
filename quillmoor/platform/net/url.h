#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quillmoor::net {

// An absolute URL in normal form: scheme and host in lower case, no default port, no dot segments, and spaces and
// non-ASCII text escaped. An http or https URL is read as a browser reads it, so its host and origin are those that a
// browser goes to: every check of where an address leads uses this. Immutable, so any thread may read it.
class Url {
 public:
  // An http or https address is read as a browser reads it. Throws an error of kind Format that says what was wrong,
  // but does not quote the text, which may hold a secret.
  static Url Parse(std::string_view text);
  // The same for a value that may be shown, such as an endpoint from the settings: the error names it `what` and quotes
  // it.
  static Url Parse(std::string_view text, std::string_view what);
  static std::optional<Url> TryParse(std::string_view text);

  // A relative or absolute reference, resolved against this URL as RFC 3986 says. Throws like Parse.
  Url Resolve(std::string_view reference) const;
  Url WithHost(std::string_view host) const;

  const std::string& Scheme() const { return _scheme; }

  // An IPv6 address keeps its brackets.
  const std::string& Host() const { return _host; }

  // The scheme's default when none is written; 0 when the scheme has none.
  std::uint16_t Port() const { return _port; }

  // Both still escaped. The path starts with "/" and the query comes without its "?".
  const std::string& Path() const { return _path; }
  const std::string& Query() const { return _query; }

  // Scheme and authority, without a trailing slash: "https://example.test:8443".
  std::string Origin() const;
  const std::string& ToString() const { return _text; }

 private:
  class Parser;
  friend std::optional<Url> ParseThroughLibrary(std::string_view text);
  Url() = default;

  // The URLs that requests are made of, read without libcurl. Nothing for any other text.
  static std::optional<Url> TryParsePlain(std::string_view text);
  // Takes a path from the root and a query, both plain; false for anything else.
  bool TakePlainPathAndQuery(std::string_view rest);
  // The text of a plain URL from its origin, path and query.
  void JoinText(std::string_view origin);
  // Whether the text starts with the origin of a plain host, to which a path from the root may be joined as it stands.
  void NoteOrigin();
  std::uint16_t StandardPort() const;

  std::string _text;
  std::string _scheme;
  std::string _host;
  std::uint16_t _port = 0;
  std::string _path;
  std::string _query;
  // 0 unless the URL is plain.
  std::size_t _originLength = 0;
};

// Reads a URL as libcurl does, an http or https one once in the form that a browser reads it in, which the quicker
// reading of `Parse` must agree with.
std::optional<Url> ParseThroughLibrary(std::string_view text);

// Percent-encodes every byte except letters, digits and "-._~".
std::string EscapeUrlData(std::string_view text);

// Decodes every "%XX" and leaves the rest, "+" included, as it stands.
std::string UnescapeUrlData(std::string_view text);

bool IsIPv4Address(std::string_view text);

// IPv4, or IPv6 with or without brackets.
bool IsIPAddress(std::string_view text);

}  // namespace quillmoor::net
