#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "quillmoor/platform/json/value.h"

// Reading the consent document: {"id", "agreements": [{"name", "url", "isAuthorized"}], "modalConfig"}. It stays a JSON
// tree, since the native side is lax about its types and wants agreements back as it sent them. Any thread may call
// these.

namespace quillmoor::services::consent {

// An agreement that has both a name and an address.
struct AgreementLink {
  std::string Name;
  std::string Url;
  bool IsAuthorized = false;
};

std::optional<json::Value> TryParseObject(std::string_view text);

// True itself, or the text "true" in any letter case.
bool ReadsAsTrue(const json::Value& value);

// The window's texts, which the document holds as an object or as the text of one.
std::optional<json::Value> ModalConfigOf(const json::Value& document);

std::vector<AgreementLink> LinksOf(const json::Value& document);

// The authorised agreements as they were received, as a compact array; empty when there are none.
std::string AuthorizedJsonOf(const json::Value& document);

// The names as one phrase: 《A》《B》以及《C》.
std::string JoinNames(std::span<const AgreementLink> agreements);

// Turns each agreement's name in the text into a link. Where names overlap, the longest wins.
std::string ParseTextToHyperLinkText(std::string_view text, const json::Value& document);

// Links only the titles written in 《》, and logs those that name no authorised agreement.
std::string ParseTextToHyperLinkTextOld(std::string_view text, const json::Value& document);

}  // namespace quillmoor::services::consent
