// Any text read as a URL: the quick reading agrees with the full one, and an http or https URL that either gives, or
// that a reference resolves to, reads back as itself.

#include "fuzz/harness.h"
#include "quillmoor/platform/net/url.h"

namespace quillmoor::fuzz {
namespace {

void RequireSame(const net::Url& one, const net::Url& other, std::string_view rule) {
  Require(one.ToString() == other.ToString() && one.Host() == other.Host() && one.Port() == other.Port() &&
              one.Path() == other.Path() && one.Query() == other.Query(),
          rule);
}

void RequireStable(const net::Url& url) {
  if (url.Scheme() != "http" && url.Scheme() != "https") return;
  const auto again = net::Url::TryParse(url.ToString());
  Require(again.has_value(), "a URL's own text reads as a URL");
  RequireSame(*again, url, "a URL's own text reads as that URL");
  Require(again->Origin() == url.Origin(), "a URL's own text has its origin");
}

}  // namespace

void Run(const std::string& input) {
  const auto quick = net::Url::TryParse(input);
  const auto full = net::ParseThroughLibrary(input);
  Require(quick.has_value() == full.has_value(), "both readings take the same texts");
  if (quick) {
    RequireSame(*quick, *full, "both readings give the same URL");
    RequireStable(*quick);
  }

  static const auto page = net::Url::Parse("https://accounts.studio.test/a/b?c");
  std::optional<net::Url> resolved;
  Accepts([&] { resolved = page.Resolve(input); });
  if (resolved) RequireStable(*resolved);
}

}  // namespace quillmoor::fuzz
