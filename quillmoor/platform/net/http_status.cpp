/*
 * Derives a status's short name from its reason phrase, with the number as fallback.
 */
#include "quillmoor/platform/net/http_status.h"

#include "quillmoor/platform/base/text.h"
#include "quillmoor/platform/net/http_message.h"

namespace quillmoor::net {

std::string NameOfStatus(int status) {
  std::string name(ReasonPhraseOf(status));
  // Hyphens go too: 203 gives "NonAuthoritativeInformation".
  std::erase_if(name, [](char character) { return !IsLetter(character); });
  return name.empty() ? std::to_string(status) : name;
}

}  // namespace quillmoor::net
