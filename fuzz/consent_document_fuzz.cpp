// The consent document, and the window's text that is made of it. Nothing here may throw.

#include "fuzz/harness.h"
#include "quillmoor/services/consent/consent_document.h"

namespace quillmoor::fuzz {

void Run(const std::string& input) {
  using namespace services::consent;
  const auto document = TryParseObject(input);
  if (!document) return;

  if (const auto authorized = AuthorizedJsonOf(*document); !authorized.empty()) json::Parse(authorized).AsArray();

  const auto modal = ModalConfigOf(*document);
  const auto text = (modal ? modal->ToString() : "") + JoinNames(LinksOf(*document));
  Require(ParseTextToHyperLinkText(text, *document).size() >= text.size(), "linking drops no text");
  ParseTextToHyperLinkTextOld(text, *document);
}

}  // namespace quillmoor::fuzz
