#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <boost/describe/enum_from_string.hpp>

#include "quillmoor/platform/ui/sprite.h"
#include "quillmoor/platform/ui/widget.h"

// How a widget lays its members open to templates and to `Clone`:
//
//   void Expose(ui::Properties& properties) override { properties.Add("interval", interval).Add("image", image); }
//
// A member may be a bool, a number, a text, a vector, a Padding, a Color, a Sprite, a described enumeration, a Weak to
// an object or a component (written as a path from the widget's object), or an optional or a std::vector of those.

namespace quillmoor::ui {

// Each throws a Format error when the text is no such value.
void ReadValue(std::string_view text, bool& value);
void ReadValue(std::string_view text, int& value);
void ReadValue(std::string_view text, float& value);
void ReadValue(std::string_view text, std::string& value);
void ReadValue(std::string_view text, glm::vec2& value);
void ReadValue(std::string_view text, glm::vec3& value);
void ReadValue(std::string_view text, Padding& value);
void ReadValue(std::string_view text, Color& value);
void ReadValue(std::string_view text, Sprite& value);

namespace detail {

[[noreturn]] void ThrowBadValue(std::string_view text, std::string_view expected);
std::vector<std::string> ListItems(std::string_view text);

// From the objects and components of a branch to those of its copy.
using Counterparts = std::unordered_map<const Watched*, Watched*>;

template <class T>
struct Property {
  static void Read(std::string_view text, SceneObject&, T& value) {
    if constexpr (std::is_enum_v<T>) {
      if (!boost::describe::enum_from_string(std::string(text).c_str(), value)) ThrowBadValue(text, "one of its names");
    } else {
      ReadValue(text, value);
    }
  }
  static void Redirect(T&, const Counterparts&) {}
};

template <class T>
struct Property<Weak<T>> {
  static void Read(std::string_view path, SceneObject& owner, Weak<T>& value) {
    if constexpr (std::is_same_v<T, SceneObject>) {
      value = &Child(owner, path);
    } else {
      value = &Find<T>(owner, path);
    }
  }
  static void Redirect(Weak<T>& value, const Counterparts& copies) {
    if (const auto copy = copies.find(value.Get()); copy != copies.end()) value = static_cast<T*>(copy->second);
  }
};

template <class T>
struct Property<std::optional<T>> {
  static void Read(std::string_view text, SceneObject& owner, std::optional<T>& value) {
    Property<T>::Read(text, owner, value.emplace());
  }
  static void Redirect(std::optional<T>& value, const Counterparts& copies) {
    if (value) Property<T>::Redirect(*value, copies);
  }
};

template <class T>
struct Property<std::vector<T>> {
  static void Read(std::string_view text, SceneObject& owner, std::vector<T>& values) {
    values.clear();
    for (const auto& item : ListItems(text)) Property<T>::Read(item, owner, values.emplace_back());
  }
  static void Redirect(std::vector<T>& values, const Counterparts& copies) {
    for (T& value : values) Property<T>::Redirect(value, copies);
  }
};

}  // namespace detail

class Properties {
 public:
  // Empty for a component that is no widget.
  explicit Properties(Component& component);

  template <class T>
  Properties& Add(std::string_view name, T& member) {
    const auto read = [](std::string_view text, SceneObject& owner, void* target) {
      detail::Property<T>::Read(text, owner, *static_cast<T*>(target));
    };
    const auto copy = [](const void* source, void* target, const detail::Counterparts& copies) {
      detail::Property<T>::Redirect(*static_cast<T*>(target) = *static_cast<const T*>(source), copies);
    };
    _entries.push_back({name, &member, read, copy});
    return *this;
  }

  // False when there is no property of that name.
  bool Set(std::string_view name, std::string_view text) const;

  // `source` belongs to a component of the same class.
  void CopyFrom(const Properties& source, const detail::Counterparts& copies) const;

 private:
  struct Entry {
    std::string_view Name;
    void* Member;
    void (*Read)(std::string_view text, SceneObject& owner, void* target);
    void (*Copy)(const void* source, void* target, const detail::Counterparts& copies);
  };

  SceneObject& _owner;
  std::vector<Entry> _entries;
};

}  // namespace quillmoor::ui
