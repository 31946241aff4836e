/*
 * Turns indented text into a tree of nodes. ParseOutline goes line by line: ReadWords cuts a line
 * into words, the first of which names a new node, and the indentation picks its parent from a
 * stack of open nodes. Each word keeps its file and line, so that a problem found in it after the
 * parse can still be reported with its place.
 */
#include "quillmoor/platform/ui/outline.h"

#include <algorithm>

#include <fmt/core.h>

#include "quillmoor/platform/base/text.h"
#include "quillmoor/platform/engine/resources.h"

namespace quillmoor::ui {
namespace {

// The stop itself stays in `rest` for the caller to look at; without one, everything is taken.
std::string_view TakeUntil(std::string_view& rest, std::string_view stops) {
  const auto taken = rest.substr(0, rest.find_first_of(stops));
  rest.remove_prefix(taken.size());
  return taken;
}

// `rest` must start at the opening quotation mark. A backslash makes the next character literal,
// except that `\n` becomes a line break.
std::string TakeQuoted(std::string_view& rest, std::string_view source) {
  std::string text;
  for (std::size_t index = 1; index < rest.size(); ++index) {
    if (rest[index] == '"') {
      rest.remove_prefix(index + 1);
      return text;
    }
    const bool escaped = rest[index] == '\\' && index + 1 < rest.size();
    if (escaped) ++index;
    text += escaped && rest[index] == 'n' ? '\n' : rest[index];
  }
  ThrowAt(source, "A quotation mark is missing");
}

std::vector<Word> ReadWords(std::string_view rest, const std::string& source) {
  std::vector<Word> words;
  // A comment is looked for only where a word would begin, so `a=b//c` keeps its slashes.
  while (!(rest = Trim(rest)).empty() && !rest.starts_with("//")) {
    Word word{.Key = std::string(TakeUntil(rest, " =\"")), .Source = source};
    const bool assigns = rest.starts_with('=');
    if (assigns) rest.remove_prefix(1);
    if (rest.starts_with('"')) {
      word.Value = TakeQuoted(rest, source);
    } else if (assigns) {
      word.Value = TakeUntil(rest, " ");
    }
    words.push_back(std::move(word));
  }
  return words;
}

}  // namespace

TemplateNode ParseOutline(std::string_view text, std::string_view file) {
  constexpr std::size_t kIndent = 2;
  TemplateNode top;
  std::vector<TemplateNode*> open{&top};
  int number = 0;
  for (const auto& line : Split(WithoutBom(text), '\n')) {
    const auto source = fmt::format("{}:{}", file, ++number);
    auto words = ReadWords(line, source);
    if (words.empty()) continue;

    // A line that begins with "+" goes on with the node before it.
    if (words.front().Key != "+" || open.size() == 1) {
      const auto indent = line.find_first_not_of(' ');
      if (indent % kIndent != 0 || indent / kIndent >= open.size()) ThrowAt(source, "Indent by two spaces a level");
      // `open[0]` is `top` and `open[n + 1]` the last node at level n, so an indent of 4 keeps
      // three entries, the parent last. Dropping the deeper ones also drops pointers to the
      // parent's earlier children, which emplace_back may move.
      open.resize(indent / kIndent + 1);
      const Word& name = words.front();
      if (name.Value && !name.Key.empty()) ThrowAt(source, "A line begins with a name");
      open.push_back(&open.back()->Children.emplace_back(TemplateNode{.Name = name.Value.value_or(name.Key)}));
    }
    std::move(words.begin() + 1, words.end(), std::back_inserter(open.back()->Words));
  }
  return top;
}

std::optional<TemplateNode> LoadOutline(std::string_view path, std::string_view extension) {
  const auto text = Resources::Read(path, extension);
  if (!text) return std::nullopt;
  return ParseOutline(*text, fmt::format("{}{}", path, extension));
}

const TemplateNode* FindChild(const TemplateNode& node, std::string_view name) {
  const auto child = std::ranges::find(node.Children, name, &TemplateNode::Name);
  return child == node.Children.end() ? nullptr : &*child;
}

void ThrowAt(std::string_view source, std::string_view problem) {
  // The kind is Format even where Blaming caught an error of another kind.
  throw Error(ErrorKind::Format, fmt::format("{}: {}", source, problem));
}

}  // namespace quillmoor::ui
