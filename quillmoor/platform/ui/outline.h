#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quillmoor/platform/base/error.h"

// The syntax that templates and the theme share: a node a line, a name followed by words, and children by indentation.

namespace quillmoor::ui {

// `key=value`, a bare `key`, or a quoted text, which has an empty key.
struct Word {
  std::string Key;
  std::optional<std::string> Value;
  std::string Source;  // "file:line"
};

struct TemplateNode {
  std::string Name;
  std::vector<Word> Words;
  std::vector<TemplateNode> Children;
};

// A nameless node whose children are the unindented lines.
TemplateNode ParseOutline(std::string_view text, std::string_view file);

// Absent when there is no such resource.
std::optional<TemplateNode> LoadOutline(std::string_view path, std::string_view extension);

const TemplateNode* FindChild(const TemplateNode& node, std::string_view name);

[[noreturn]] void ThrowAt(std::string_view source, std::string_view problem);

// Calls `use` and adds the word's file and line to what it throws.
template <class F>
void Blaming(const Word& word, F use) {
  try {
    use();
  } catch (const Error& error) {
    ThrowAt(word.Source, error.what());
  }
}

}  // namespace quillmoor::ui
