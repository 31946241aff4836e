/*
 * Link markup is rewritten into the label's own link tags before layout, and a tap is translated
 * back into a URL. The preprocessor gives each link it finds a generated id and stores the URL
 * under it; OnPointerClick takes the id of the tapped link and looks the URL up there. The ids
 * hold only for the text processed last, since each run empties the table.
 */
#include "quillmoor/services/consent/hyperlink_rich_text.h"

#include <algorithm>

#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/base/regex.h"
#include "quillmoor/platform/base/text.h"

namespace quillmoor::services {
namespace {

// Numbered by the opening brackets in LinkPattern, so a bracket added there shifts these.
// kQmEquals is the optional equals sign and is not read.
enum LinkGroup { kWhole, kHrefUrl, kHrefContent, kQmEquals, kQmUrl, kQmContent };

// The lookahead leaves the closing tag in the text, for RemoveCloseTag to take out. A link that is
// never closed ends at the next opening tag of its kind or at the end of its line.
const Regex& LinkPattern() {
  static const Regex kPattern(R"(<a href\s*=\s*(.*?)\s*>(.*?)(?=<a|</a|$))"
                              R"(|<qmlink\s*(=\s*)?(.*?)\s*>(.*?)(?=<qmlink|</qmlink|$))",
                              {.Multiline = true});
  return kPattern;
}

// Only one alternative of the pattern takes part in a match and the other's groups are empty. For
// `<qmlink=u>c`, kHrefUrl is empty and kQmUrl gives "u".
const std::string& EitherGroup(const RegexMatch& match, LinkGroup first, LinkGroup second) {
  return match.Groups[match.Groups[first].empty() ? second : first];
}

std::string WithoutMatches(std::string_view text, const Regex& unwanted) {
  std::string kept;
  std::size_t last = 0;
  for (const auto& match : unwanted.FindAll(text)) {
    kept.append(text, last, match.Begin - last);
    last = match.End;
  }
  return kept.append(text, last);
}

}  // namespace

std::string LinkTagPreprocessor::PreprocessText(const std::string& text) {
  static const Regex kLinkTag(R"(<link\s*=\s*(.*?)\s*>)");
  // The quotes go first, so that `<link='qmlink_9'>` is recognised too.
  const auto isReserved = [](const RegexMatch& tag) { return IsStartWithPex(RemoveQuotationmarks(tag.Groups[1])); };
  if (std::ranges::any_of(kLinkTag.FindAll(text), isReserved)) {
    LogError("[中台]link的id不能以{0}开头（如<link={0}xx>），否则可能导致超链接失效", PreFix);
  }
  return RemoveTagsAndReturnContent(text);
}

std::string LinkTagPreprocessor::RemoveTagsAndReturnContent(const std::string& html) {
  // Ids start again from qmlink_0 with each text.
  _linkDict.clear();
  // Equal tags share the id of the first.
  std::map<std::string, std::string> idOfTag;
  std::string text;
  std::size_t last = 0;
  for (const auto& match : LinkPattern().FindAll(html)) {
    auto url = EitherGroup(match, kHrefUrl, kQmUrl);
    if (!url.empty()) {
      url = RemoveQuotationmarks(url);
      LogInfo("移除双引号的:{}", url);
    }
    const auto id = fmt::format("{}{}", PreFix, _linkDict.size());
    // A repeated tag gets an entry as well, though its id is not written out. The size therefore
    // grows with each match and no id is given twice.
    _linkDict[id] = std::move(url);
    text.append(html, last, match.Begin - last);
    // The key is the whole match, address and content: `<a href=v>Terms` and `<a href=v>Terms of
    // Use` get separate ids.
    text += fmt::format(R"(<link="{}">{}</link>)", idOfTag.try_emplace(match.Groups[kWhole], id).first->second,
                        EitherGroup(match, kHrefContent, kQmContent));
    last = match.End;
  }
  return RemoveCloseTag(text.append(html, last));
}

std::optional<std::string> LinkTagPreprocessor::GetLinkInfoByLinkId(const std::string& linkId) const {
  if (linkId.empty()) return "";
  const auto entry = _linkDict.find(linkId);
  if (entry == _linkDict.end()) return std::nullopt;
  return entry->second;
}

std::string LinkTagPreprocessor::RemoveQuotationmarks(std::string_view text) {
  // Anchored to the two ends, so marks inside stay: `""u""` becomes `"u"`.
  static const Regex kMarks(R"(\A["'“‘]|["'”’]\z)");
  return WithoutMatches(text, kMarks);
}

std::string LinkTagPreprocessor::RemoveCloseTag(std::string_view text) {
  static const Regex kCloseTag("</(?:a|qmlink).*?>");
  return WithoutMatches(text, kCloseTag);
}

HyperLinkRichText::HyperLinkRichText() {
  SetPreprocessor(std::make_shared<LinkTagPreprocessor>());
}

void HyperLinkRichText::AddHyperLinkClickListener(HandlerId id, std::function<void(const LinkInfo&)> listener) {
  onHyperLinkClick.Remove(id);
  onHyperLinkClick.Add(id, std::move(listener));
}

void HyperLinkRichText::OnPointerClick(const ui::PointerEvent& event) {
  const auto* link = LinkAt(event.Position);
  const auto url = link ? UrlOf(link->Id) : std::nullopt;
  if (!url) return;
  LogInfo("[中台]parse hyper linkUrl :{} linkText:{}", *url, link->Text);
  onHyperLinkClick.Raise({link->Text, *url});
}

std::optional<std::string> HyperLinkRichText::UrlOf(const std::string& linkId) const {
  // A hand-written `<link="u2">` has no entry in the table; its id is itself the URL.
  if (!LinkTagPreprocessor::IsStartWithPex(linkId)) return linkId;
  if (const auto* links = dynamic_cast<const LinkTagPreprocessor*>(Preprocessor().get())) {
    // A generated id that is not in the table gives an empty URL, and the tap is still reported.
    // Only a preprocessor of another type makes OnPointerClick drop it.
    return links->GetLinkInfoByLinkId(linkId).value_or("");
  }
  LogInfo("[中台]textPreprocessor不是LinkTagPreprocessor，无法解析超链接");
  return std::nullopt;
}

}  // namespace quillmoor::services
