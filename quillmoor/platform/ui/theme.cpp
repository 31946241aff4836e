/*
 * Answers lookups of colours, styles and sprites by name from three outline files, which are
 * loaded together when the shared theme is made. Colours and styles are looked up in the loaded
 * trees on each call. Sprites are built from their outline the first time a name is asked for and
 * shared from then on.
 */
#include "quillmoor/platform/ui/theme.h"

#include <map>

#include "quillmoor/platform/base/app_static.h"
#include "quillmoor/platform/ui/outline.h"
#include "quillmoor/platform/ui/properties.h"
#include "quillmoor/platform/ui/window_template.h"

namespace quillmoor::ui {
namespace {

// A file that yields no outline counts as an empty one, so its names are simply not found.
TemplateNode LoadThemeFile(std::string_view path) {
  return LoadOutline(path, ".ui").value_or(TemplateNode{});
}

// `ThemeStyle` hands out pointers into these trees, so they must stay unchanged once loaded.
struct Theme {
  TemplateNode Colors = LoadThemeFile("Theme/colors");
  TemplateNode Sprites = LoadThemeFile("Theme/sprites");
  TemplateNode Styles = LoadThemeFile("Theme/styles");
  std::map<std::string, Sprite, std::less<>> LoadedSprites;
};
AppStatic<Theme> theme;

void SetOnShape(Shape& shape, const Word& word) {
  static constexpr std::pair<std::string_view, float Shape::*> kNumbers[] = {
      {"stroke", &Shape::Stroke}, {"radius", &Shape::Radius}, {"blur", &Shape::Blur},
      {"drop", &Shape::Drop},     {"sweep", &Shape::Sweep},
  };
  // A word without a value is read as a point, so the order of such words is the order of the
  // points.
  if (!word.Value) return ReadValue(word.Key, shape.Points.emplace_back());
  if (word.Key == "color") return ReadValue(*word.Value, shape.Color);
  for (const auto& [key, member] : kNumbers) {
    if (word.Key == key) return ReadValue(*word.Value, shape.*member);
  }
  detail::ThrowBadValue(word.Key, "a property of a shape");
}

Sprite ReadSprite(const TemplateNode& node) {
  SpriteArt art;
  for (const Word& word : node.Words) {
    if (word.Key != "grid" || !word.Value) ThrowAt(word.Source, "A sprite takes only a grid");
    Blaming(word, [&] { ReadValue(*word.Value, art.Grid); });
  }
  for (const TemplateNode& layer : node.Children) {
    // The reference holds until the next layer is added, which may move the vector's elements.
    Shape& shape = art.Shapes.emplace_back();
    if (!boost::describe::enum_from_string(layer.Name.c_str(), shape.Kind)) ThrowAt(node.Name, "Unknown shape");
    for (const Word& word : layer.Words) Blaming(word, [&] { SetOnShape(shape, word); });
    // Checked after the layer's words, because the points are among them.
    if (shape.Kind != ShapeKind::Box && shape.Points.empty()) ThrowAt(node.Name, "A shape has no points");
  }
  return std::make_shared<const SpriteArt>(std::move(art));
}

// An entry in the theme wins over a file of the same name, and of a file the first node alone
// counts. Null when neither exists.
Sprite FindSprite(std::string_view name) {
  if (const TemplateNode* node = FindChild(theme->Sprites, name)) return ReadSprite(*node);
  const auto file = LoadOutline(name, ".sprite");
  return file && !file->Children.empty() ? ReadSprite(file->Children.front()) : nullptr;
}

}  // namespace

// The colour is the first word after the name. An unknown name or an entry without words gives
// none.
std::optional<Color> ThemeColor(std::string_view name) {
  const TemplateNode* node = FindChild(theme->Colors, name);
  return node && !node->Words.empty() ? Color::FromHex(node->Words.front().Key) : std::nullopt;
}

const TemplateNode* ThemeStyle(std::string_view name) {
  return FindChild(theme->Styles, name);
}

// A null result is remembered too, so a missing sprite is searched for once. If reading throws,
// nothing is stored and the next call tries again.
Sprite LoadSprite(std::string_view name) {
  auto& loaded = theme->LoadedSprites;
  const auto known = loaded.find(name);
  return known != loaded.end() ? known->second : loaded.emplace(name, FindSprite(name)).first->second;
}

}  // namespace quillmoor::ui
