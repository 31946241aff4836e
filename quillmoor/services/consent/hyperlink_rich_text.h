#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "quillmoor/platform/base/event.h"
#include "quillmoor/platform/ui/input.h"
#include "quillmoor/platform/ui/label.h"

// Links by way of the label's own <link> tags. Main thread only.

namespace quillmoor::services {

// Turns <a href=URL> and <qmlink=URL> into <link> tags with ids of its own, and keeps the last text's URLs by id.
class LinkTagPreprocessor : public ui::TextPreprocessor {
 public:
  static constexpr std::string_view PreFix = "qmlink_";

  std::string PreprocessText(const std::string& text) override;
  std::string RemoveTagsAndReturnContent(const std::string& html);

  // Empty for an empty id, and absent for an unknown one.
  std::optional<std::string> GetLinkInfoByLinkId(const std::string& linkId) const;

  // One straight or curly mark from each end.
  static std::string RemoveQuotationmarks(std::string_view text);
  static std::string RemoveCloseTag(std::string_view text);
  static bool IsStartWithPex(std::string_view linkId) { return linkId.starts_with(PreFix); }

 private:
  std::map<std::string, std::string> _linkDict;
};

// A label that runs its text through a LinkTagPreprocessor and reports taps on its links.
class HyperLinkRichText : public ui::Label, public ui::ClickHandler {
 public:
  struct LinkInfo {
    std::string linkText;
    std::string linkUrl;
  };

  Event<const LinkInfo&> onHyperLinkClick;

  HyperLinkRichText();

  // Replaces the listener that was added under that id.
  void AddHyperLinkClickListener(HandlerId id, std::function<void(const LinkInfo&)> listener);

  void OnPointerClick(const ui::PointerEvent& event) override;

 private:
  std::optional<std::string> UrlOf(const std::string& linkId) const;
};

}  // namespace quillmoor::services
