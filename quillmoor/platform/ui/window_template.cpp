/*
 * Reads a template's outline and flattens it into one shared, read-only tree. Both public
 * functions end in Resolve, which takes the file's single root and merges it into an empty node.
 * Merge walks the nodes and MergeWord the words, and they call each other whenever a word names a
 * style or an include. LoadTemplate keeps its results for later calls; ParseTemplate does not.
 */
#include "quillmoor/platform/ui/window_template.h"

#include <algorithm>
#include <map>

#include <fmt/core.h>

#include "quillmoor/platform/base/app_static.h"
#include "quillmoor/platform/base/text.h"
#include "quillmoor/platform/ui/outline.h"
#include "quillmoor/platform/ui/theme.h"

// Reading a template resolves its styles and includes, which leaves a tree of plain words.

namespace quillmoor::ui {
namespace {

constexpr std::string_view kExtension = ".ui";
constexpr int kMaxNesting = 32;

AppStatic<std::map<std::string, WindowTemplate, std::less<>>> loadedTemplates;

// Finds or adds one node for each name in the path: "Body/Title" on an empty root adds Body and
// then Title inside it, and a second call returns that same Title.
TemplateNode& ChildAt(TemplateNode& root, std::string_view path) {
  TemplateNode* node = &root;
  for (const auto& name : Split(path, '/')) {
    const auto child = std::ranges::find(node->Children, name, &TemplateNode::Name);
    node = child != node->Children.end() ? &*child : &node->Children.emplace_back(TemplateNode{.Name = name});
  }
  return *node;
}

const TemplateNode& RootOf(const TemplateNode& file, std::string_view source) {
  const auto isObject = [](const TemplateNode& node) { return !node.Name.starts_with('.'); };
  if (std::ranges::count_if(file.Children, isObject) != 1) ThrowAt(source, "A template has exactly one root");
  return *std::ranges::find_if(file.Children, isObject);
}

void Merge(TemplateNode& target, const TemplateNode& node, const TemplateNode& file, int nesting);

void MergeWord(TemplateNode& target, const Word& word, const TemplateNode& file, int nesting) {
  // Nesting grows with each style or include, not with the depth of children. The root starts at
  // 0, so a word 33 levels in throws, which is how a cycle ends.
  if (nesting > kMaxNesting) ThrowAt(word.Source, "A style or a template includes itself");
  if (word.Key.starts_with('.')) {
    const TemplateNode* style = FindChild(file, word.Key);
    // The file's own style hides the theme's of the same name.
    if (!style) style = ThemeStyle(word.Key);
    if (!style) ThrowAt(word.Source, "There is no style " + word.Key);
    Merge(target, *style, file, nesting + 1);
  } else if (word.Key.starts_with('@')) {
    const auto included = LoadOutline(word.Key.substr(1), kExtension);
    if (!included) ThrowAt(word.Source, "There is no template " + word.Key);
    // The included file takes the place of `file`, so its words look up styles there and not in
    // the includer.
    Merge(target, RootOf(*included, word.Source), *included, nesting + 1);
  } else {
    target.Words.push_back(word);
  }
}

void Merge(TemplateNode& target, const TemplateNode& node, const TemplateNode& file, int nesting) {
  for (const Word& word : node.Words) MergeWord(target, word, file, nesting);
  for (const TemplateNode& child : node.Children) Merge(ChildAt(target, child.Name), child, file, nesting);
}

WindowTemplate Resolve(const TemplateNode& file, std::string_view name) {
  const TemplateNode& root = RootOf(file, name);
  TemplateNode resolved{.Name = root.Name};
  Merge(resolved, root, file, 0);
  return std::make_shared<const TemplateNode>(std::move(resolved));
}

}  // namespace

WindowTemplate LoadTemplate(std::string_view path) {
  if (const auto known = loadedTemplates->find(path); known != loadedTemplates->end()) return known->second;
  const auto file = LoadOutline(path, kExtension);
  // A missing template is not remembered, so the next call looks for it again.
  return file ? loadedTemplates->emplace(path, Resolve(*file, path)).first->second : nullptr;
}

WindowTemplate ParseTemplate(std::string_view text, std::string_view name) {
  return Resolve(ParseOutline(text, name), name);
}

}  // namespace quillmoor::ui
