/*
 * Reads the consent document leniently and turns its agreements into links, phrases and marked-up
 * text. The list is reached through AgreementsOf, so an "agreements" member that is absent or no
 * array counts as empty instead of failing. LinksOf narrows the list to entries that can be
 * linked, and both text parsers look names up in that result.
 */
#include "quillmoor/services/consent/consent_document.h"

#include <algorithm>

#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/base/numbers.h"
#include "quillmoor/platform/base/regex.h"

namespace quillmoor::services::consent {
namespace {

// The span views the document's own array, so the document must outlive it.
std::span<const json::Value> AgreementsOf(const json::Value& document) {
  const auto& agreements = document["agreements"];
  if (!agreements.IsArray()) return {};
  return agreements.AsArray();
}

bool IsAuthorized(const json::Value& agreement) {
  return ReadsAsTrue(agreement["isAuthorized"]);
}

std::string MarkupOf(const AgreementLink& link) {
  return fmt::format(R"(<a href="{}">{}</a>)", link.Url, link.Name);
}

// The strict comparison lets the earlier of two equal names win. With the names "Policy" and
// "Policy B", the text "Policy B." yields the second.
const AgreementLink* LongestNameAtStartOf(std::string_view text, std::span<const AgreementLink> links) {
  const AgreementLink* longest = nullptr;
  for (const auto& link : links) {
    if (text.starts_with(link.Name) && (!longest || link.Name.size() > longest->Name.size())) longest = &link;
  }
  return longest;
}

// The title includes its 《》, so it matches only a name written with them. Unknown and unauthorised
// titles come back as plain text.
std::string LinkTitle(const std::string& title, const json::Value& document) {
  const auto links = LinksOf(document);
  const auto link = std::ranges::find(links, title, &AgreementLink::Name);
  if (link == links.end()) {
    LogWarning("在jsonAsset中，未找到{}的相关配置，jsonAsset为{}", title, document["agreements"].Text());
  } else if (!link->IsAuthorized) {
    LogError("出现在授权展示弹窗中的{}的isAuthorized属性被设置为了false,请检查", title);
  } else {
    return MarkupOf(*link);
  }
  return title;
}

}  // namespace

std::optional<json::Value> TryParseObject(std::string_view text) {
  auto value = json::TryParse(text);
  if (value && !value->IsObject()) value.reset();
  return value;
}

// Text that is no boolean counts as false, so a malformed flag never reads as consent.
bool ReadsAsTrue(const json::Value& value) {
  return TryParseBool(value.Text()).value_or(false);
}

// Text() gives an object's JSON or a string's content, so one parse covers both forms.
std::optional<json::Value> ModalConfigOf(const json::Value& document) {
  return TryParseObject(document["modalConfig"].Text());
}

std::vector<AgreementLink> LinksOf(const json::Value& document) {
  std::vector<AgreementLink> links;
  for (const auto& agreement : AgreementsOf(document)) {
    auto name = agreement["name"].Text();
    // An empty name must not get through: it would match at every position, and
    // ParseTextToHyperLinkText would then remove nothing and loop forever.
    if (name.empty() || agreement["url"].IsNull()) continue;
    links.push_back({std::move(name), agreement["url"].Text(), IsAuthorized(agreement)});
  }
  return links;
}

std::string AuthorizedJsonOf(const json::Value& document) {
  // Stays null until the first Append, so without an authorised agreement the text is "" and not
  // "[]".
  json::Value authorized;
  for (const auto& agreement : AgreementsOf(document)) {
    if (IsAuthorized(agreement)) authorized.Append(agreement);
  }
  return authorized.Text();
}

std::string JoinNames(std::span<const AgreementLink> agreements) {
  std::string phrase;
  for (const auto& agreement : agreements) {
    // Comparing addresses finds the last element even when names repeat. One name gives "A", two
    // give "A和B", three give "AB以及C".
    if (agreements.size() > 1 && &agreement == &agreements.back()) phrase += agreements.size() == 2 ? "和" : "以及";
    phrase += agreement.Name;
  }
  return phrase;
}

std::string ParseTextToHyperLinkText(std::string_view text, const json::Value& document) {
  const auto links = LinksOf(document);
  std::string linked;
  while (!text.empty()) {
    const auto* link = LongestNameAtStartOf(text, links);
    if (!link) {
      // Copies a single byte. A UTF-8 name cannot match in the middle of a character, so no
      // character is torn apart.
      linked += text.front();
      text.remove_prefix(1);
    } else {
      linked += MarkupOf(*link);
      text.remove_prefix(link->Name.size());
    }
  }
  return linked;
}

std::string ParseTextToHyperLinkTextOld(std::string_view text, const json::Value& document) {
  static const Regex kTitle("《[^》]+》");
  std::string linked;
  std::size_t last = 0;
  for (const auto& title : kTitle.FindAll(text)) {
    // Copies the untouched text since the previous match, then the title, linked or plain.
    linked.append(text, last, title.Begin - last).append(LinkTitle(title.Groups[0], document));
    last = title.End;
  }
  return linked.append(text, last);
}

}  // namespace quillmoor::services::consent
