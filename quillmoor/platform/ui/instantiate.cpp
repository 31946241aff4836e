/*
 * Builds branches of scene objects, either from a parsed template or as a copy of an existing
 * branch. Both ways run inside `Build`, which keeps the new root inactive and without a parent
 * until it is complete. Both also take two passes: first all objects and components are made, then
 * their settings are filled in, because a setting may refer to an object that comes later.
 * Component classes are found by name, first in the table of built-in ones and then among the
 * registered ones.
 */
#include <algorithm>

#include <fmt/core.h>

#include "quillmoor/platform/ui/input_field.h"
#include "quillmoor/platform/ui/outline.h"
#include "quillmoor/platform/ui/properties.h"
#include "quillmoor/platform/ui/scroll_rect.h"
#include "quillmoor/platform/ui/window_template.h"

// The Instantiate and Clone functions of window_template.h, which build scene objects from a template or a branch.

namespace quillmoor::ui {
namespace {

// Ties a class to its template name. `ComponentNamed` searches by name, `AddSameClass` by type.
struct BuiltIn {
  std::string_view Name;
  const std::type_info* Type;
  Component& (*GetOrAdd)(SceneObject& object);
};

template <class T>
constexpr BuiltIn Class(std::string_view name) {
  // The lambda captures nothing, so it converts to the plain function pointer that the table
  // holds.
  return {name, &typeid(T), [](SceneObject& object) -> Component& { return object.GetOrAddComponent<T>(); }};
}

// Searched from start to end, so the order is free. A name found here wins over a registered class
// of the same name.
constexpr BuiltIn kBuiltIns[] = {
    Class<Button>("Button"),
    Class<Canvas>("Canvas"),
    Class<CanvasGroup>("CanvasGroup"),
    Class<CanvasScaler>("CanvasScaler"),
    Class<Clip>("Clip"),
    Class<ColumnLayout>("ColumnLayout"),
    Class<Dropdown>("Dropdown"),
    Class<GridLayout>("GridLayout"),
    Class<Image>("Image"),
    Class<InputField>("InputField"),
    Class<Label>("Label"),
    Class<LayoutElement>("LayoutElement"),
    Class<RectTransform>("RectTransform"),
    Class<RowLayout>("RowLayout"),
    Class<ScrollRect>("ScrollRect"),
    Class<Scrollbar>("Scrollbar"),
    Class<SizeFitter>("SizeFitter"),
    Class<Spinner>("Spinner"),
    Class<Toggle>("Toggle"),
};

// The settings that bring their LayoutElement with them.
constexpr std::string_view kLayoutKeys[] = {"width", "height", "flex", "ignoreLayout"};

// `Min` and `Max` are the same point for a fixed place and differ along an axis that is to stretch
// with the parent.
struct AnchorPreset {
  std::string_view Name;
  glm::vec2 Min;
  glm::vec2 Max;
};

// The y axis points up: 1 is the top edge and 0 the bottom.
const AnchorPreset kAnchorPresets[] = {
    {"center", {0.5, 0.5}, {0.5, 0.5}},  {"top", {0.5, 1}, {0.5, 1}},
    {"bottom", {0.5, 0}, {0.5, 0}},      {"left", {0, 0.5}, {0, 0.5}},
    {"right", {1, 0.5}, {1, 0.5}},       {"top-left", {0, 1}, {0, 1}},
    {"top-right", {1, 1}, {1, 1}},       {"bottom-left", {0, 0}, {0, 0}},
    {"bottom-right", {1, 0}, {1, 0}},    {"fill", {0, 0}, {1, 1}},
    {"fill-top", {0, 1}, {1, 1}},        {"fill-bottom", {0, 0}, {1, 0}},
    {"fill-middle", {0, 0.5}, {1, 0.5}}, {"fill-left", {0, 0}, {0, 1}},
    {"fill-right", {1, 0}, {1, 1}},
};

// Resets the position and puts the pivot midway between the anchors, so "fill-top" gives (0.5, 1).
// Along a stretched axis the size delta becomes 0, which makes the rectangle exactly as long as
// its parent there: with "fill-top", a delta of (200, 40) becomes (0, 40). Order matters, since a
// position or stretched size set earlier is lost.
void Anchor(RectTransform& rect, std::string_view name) {
  const auto preset = std::ranges::find(kAnchorPresets, name, &AnchorPreset::Name);
  if (preset == std::end(kAnchorPresets)) detail::ThrowBadValue(name, "a place to anchor at");
  rect.AnchorMin = preset->Min;
  rect.AnchorMax = preset->Max;
  rect.Pivot = (preset->Min + preset->Max) * 0.5f;
  rect.AnchoredPosition = {0, 0};
  rect.SizeDelta *= glm::vec2(1) - (preset->Max - preset->Min);
}

template <class T>
T ValueOf(const Word& word) {
  T value{};
  ReadValue(*word.Value, value);
  return value;
}

// The object's component of that class, added when it has none.
Component& ComponentNamed(SceneObject& object, const std::string& name) {
  const auto builtIn = std::ranges::find(kBuiltIns, name, &BuiltIn::Name);
  if (builtIn != std::end(kBuiltIns)) return builtIn->GetOrAdd(object);
  // A registered class is known only by its name, so an instance is made to learn its type. If the
  // object already has a component of exactly that type, the new instance is dropped.
  auto made = ComponentClasses::Make(name);
  if (!made) detail::ThrowBadValue(name, "a registered component class");
  const Component& wanted = *made;
  for (const auto& present : object.Components()) {
    const Component& candidate = *present;
    if (typeid(candidate) == typeid(wanted)) return *present;
  }
  return object.Attach(std::move(made));
}

// The component named last is asked first, then all components of the object in order, and the
// first that knows the key takes it. A setting may therefore stand under a component that does not
// have it.
void SetProperty(SceneObject& object, Component& named, const Word& word) {
  if (Properties(named).Set(word.Key, *word.Value)) return;
  // Added before the search, so that "flex" under a component without such a property finds a
  // `LayoutElement` to go to.
  if (std::ranges::count(kLayoutKeys, word.Key) > 0) object.GetOrAddComponent<LayoutElement>();
  for (const auto& component : object.Components()) {
    if (Properties(*component).Set(word.Key, *word.Value)) return;
  }
  detail::ThrowBadValue(word.Key, "a property of " + object.Name());
}

// Builds in two passes, so that a setting may refer to any object of the template.
class Builder {
 public:
  explicit Builder(SceneObject& root) : _root(root) {}

  // Meaningful only after `Configure`; true unless the template says otherwise.
  bool RootIsActive() const { return _rootIsActive; }

  void Create(const TemplateNode& node, SceneObject& object) const {
    RectOf(object);
    for (const Word& word : node.Words) {
      // A word without a value names a component. Words with one are settings, which wait for
      // `Configure`.
      if (!word.Value) Blaming(word, [&] { ComponentNamed(object, word.Key); });
    }
    for (const TemplateNode& child : node.Children) Create(child, SceneObject::Create(child.Name, &object));
  }

  // Needs the objects that `Create` made from the same node: children are matched by index, so
  // their order must not change in between. They are configured before the settings of their
  // parent.
  void Configure(const TemplateNode& node, SceneObject& object) {
    for (std::size_t index = 0; index < node.Children.size(); ++index) {
      Configure(node.Children[index], *object.Children()[index]);
    }
    // Settings that come before the first component name go to the `RectTransform`.
    Component* named = &RectOf(object);
    for (const Word& word : node.Words) {
      if (word.Value) {
        Blaming(word, [&] { Apply(word, object, *named); });
      } else {
        // `Create` has already added it, so this only finds it and makes it the receiver of the
        // settings that follow.
        named = &ComponentNamed(object, word.Key);
      }
    }
  }

 private:
  void Apply(const Word& word, SceneObject& object, Component& named) {
    if (word.Key.empty()) {
      // A value without a key is text, for a label on the object or below it.
      Label* label = object.GetComponentInChildren<Label>();
      if (!label) detail::ThrowNoComponent(object, typeid(Label));
      label->SetText(*word.Value);
    } else if (word.Key == "at") {
      Anchor(RectOf(object), *word.Value);
    } else if (word.Key == "inset") {
      const auto inset = ValueOf<Padding>(word);
      // Anchoring comes first, because it resets the position and size that the offsets then set.
      // The right and top insets are negated to point inwards: 10 on every side gives the offsets
      // (10, 10) and (-10, -10).
      Anchor(RectOf(object), "fill");
      RectOf(object).SetOffsets({inset.Left, inset.Bottom}, {-inset.Right, -inset.Top});
    } else if (word.Key == "active" && &object == &_root) {
      // Only noted, because the root must stay inactive until `Build` has given it its parent.
      _rootIsActive = ValueOf<bool>(word);
    } else if (word.Key == "active") {
      object.SetActive(ValueOf<bool>(word));
    } else if (word.Key == "enabled") {
      named.SetEnabled(ValueOf<bool>(word));
    } else {
      SetProperty(object, named, word);
    }
  }

  SceneObject& _root;
  bool _rootIsActive = true;
};

Component& AddSameClass(const Component& original, SceneObject& object) {
  const auto isSame = [&](const BuiltIn& builtIn) { return *builtIn.Type == typeid(original); };
  const auto builtIn = std::ranges::find_if(kBuiltIns, isSame);
  return ComponentNamed(object,
                        builtIn != std::end(kBuiltIns) ? std::string(builtIn->Name) : ClassName(typeid(original)));
}

// Makes the objects and components, and records each original with its copy. Only names and the
// enabled and active states are carried over here; properties follow once the map is complete.
void CopyStructure(const SceneObject& original, SceneObject& copy, detail::Counterparts& copies) {
  copies[&original] = &copy;
  for (const auto& component : original.Components()) {
    Component& added = AddSameClass(*component, copy);
    added.SetEnabled(component->Enabled());
    copies[component.get()] = &added;
  }
  for (const SceneObject* child : original.Children()) {
    CopyStructure(*child, SceneObject::Create(child->Name(), &copy, child->ActiveSelf()), copies);
  }
}

// `setUp` fills the new object while it is inactive, and tells whether it is to be active. A failure leaves nothing.
template <class F>
SceneObject& Build(const std::string& name, SceneObject* parent, F setUp) {
  // Inactive and without a parent, so that nothing half-built shows in the scene.
  SceneObject& root = SceneObject::Create(name, nullptr, false);
  try {
    const bool active = setUp(root);
    // The parent comes before the activation, so that whatever runs on activation finds the object
    // in its final place.
    root.SetParent(parent);
    root.SetActive(active);
    return root;
  } catch (...) {
    root.DestroyNow();
    throw;
  }
}

}  // namespace

SceneObject& Instantiate(const WindowTemplate& windowTemplate, SceneObject* parent) {
  if (!windowTemplate) throw Error(ErrorKind::NotFound, "There is no template to instantiate");
  return Build(windowTemplate->Name, parent, [&](SceneObject& root) {
    Builder builder(root);
    builder.Create(*windowTemplate, root);
    builder.Configure(*windowTemplate, root);
    return builder.RootIsActive();
  });
}

SceneObject& Instantiate(std::string_view path, SceneObject* parent) {
  const auto windowTemplate = LoadTemplate(path);
  if (!windowTemplate) throw Error(ErrorKind::NotFound, fmt::format("There is no template \"{}\"", path));
  return Instantiate(windowTemplate, parent);
}

SceneObject& Clone(const SceneObject& original, SceneObject* parent) {
  return Build(original.Name(), parent, [&](SceneObject& root) {
    detail::Counterparts copies;
    CopyStructure(original, root, copies);
    // Runs after the whole structure is copied, since a property may refer to any object or
    // component of the branch, and the map must know its counterpart by then.
    original.ForEachComponent([&](Component& source) {
      Properties(static_cast<Component&>(*copies.at(&source))).CopyFrom(Properties(source), copies);
    });
    // The copy's root was made inactive whatever the original is, so the original's own state is
    // handed to `Build`.
    return original.ActiveSelf();
  });
}

}  // namespace quillmoor::ui
