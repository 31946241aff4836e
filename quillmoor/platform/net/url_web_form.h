#pragma once

#include <optional>
#include <string>
#include <string_view>

// How a browser reads an http or https address. `Url` reads such addresses through these, so that the host that a check
// of a page's origin sees is the one that the page's browser goes to. Any thread may call them.

namespace quillmoor::net {

// Whether the text names the scheme http or https, in any case, once what a browser leaves out is left out.
bool HasWebScheme(std::string_view text);

// An http or https address as a browser reads it, written so that any reader takes it alike: the scheme in lower case
// and one "//" for every run of slashes and backslashes after it; the user's part escaped; the host decoded, mapped to
// ASCII and in lower case, an IPv4 address in any notation as four decimal numbers and an IPv6 one in its shortest
// form; the scheme's default port left out; backslashes in the path turned to slashes. Nothing when a browser refuses
// the address.
std::optional<std::string> InWebForm(std::string_view text);

// A reference as a browser reads it against a base of the web scheme given.
struct WebReference {
  // In the form that `InWebForm` gives when absolute; else relative, with backslashes in its path turned to slashes.
  std::string Text;
  bool IsAbsolute = false;
};

// Nothing when a browser refuses the reference.
std::optional<WebReference> ReadWebReference(std::string_view reference, std::string_view baseScheme);

}  // namespace quillmoor::net
