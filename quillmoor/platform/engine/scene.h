#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "quillmoor/platform/async/timers.h"
#include "quillmoor/platform/engine/component.h"

namespace quillmoor {

// A named node of the scene tree that carries components. The scene owns it. Main thread only. A plain pointer or
// reference is good until the end of the frame, and between things that are destroyed together; keep a Weak otherwise.
class SceneObject final : public Watched {
 public:
  // A root, or the last child of `parent`. To set components up before their hooks run, build on an inactive object.
  static SceneObject& Create(std::string name, SceneObject* parent = nullptr, bool active = true);

  const std::string& Name() const { return _name; }
  void SetName(std::string name) { _name = std::move(name); }

  // The names from the root down, joined by "/".
  std::string Path() const;

  bool ActiveSelf() const { return _activeSelf; }
  bool ActiveInTree() const { return _activeInTree; }
  void SetActive(bool active);

  SceneObject* Parent() const { return _parent; }
  // Makes this the last child of `parent`, or a root. Throws when `parent` is this object or lies below it.
  void SetParent(SceneObject* parent);
  // True for the object itself as well.
  bool IsWithin(const SceneObject& ancestor) const;

  // Copy the list to walk it while adding or moving children.
  const std::vector<SceneObject*>& Children() const { return _children; }
  int SiblingIndex() const;
  // An index out of range is clamped.
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }

  // The object at a path such as "Panel/Title" below this one, active or not; null when there is none.
  SceneObject* Find(std::string_view path) const;
  // The first object of that name at any depth below this one, depth first.
  SceneObject* FindDescendant(std::string_view name) const;

  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    return static_cast<T&>(Attach(std::make_unique<T>(std::forward<Args>(args)...)));
  }
  Component& Attach(std::unique_ptr<Component> component);

  const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

  // The first component that is a T (a class or an interface), or null.
  template <class T>
  T* GetComponent() const {
    for (const auto& component : _components) {
      if (auto* match = dynamic_cast<T*>(component.get())) return match;
    }
    return nullptr;
  }

  template <class T>
  T& GetOrAddComponent() {
    auto* present = GetComponent<T>();
    return present ? *present : AddComponent<T>();
  }

  // These three begin with the object itself and include inactive objects.
  template <class T>
  T* GetComponentInParents() const {
    auto* match = GetComponent<T>();
    return match || !_parent ? match : _parent->GetComponentInParents<T>();
  }

  template <class T>
  T* GetComponentInChildren() const {
    auto* match = GetComponent<T>();
    for (auto child = _children.begin(); !match && child != _children.end(); ++child) {
      match = (*child)->GetComponentInChildren<T>();
    }
    return match;
  }

  template <class T>
  std::vector<T*> GetComponentsInChildren() const {
    std::vector<T*> matches;
    ForEachComponent([&](Component& component) {
      if (auto* match = dynamic_cast<T*>(&component)) matches.push_back(match);
    });
    return matches;
  }

  // Visits this branch's components, depth first. `visit` must not change the branch.
  void ForEachComponent(const std::function<void(Component&)>& visit) const;

  // Has an effect only while the object is a root.
  void KeepAcrossScenes() { _kept = true; }
  bool IsKeptAcrossScenes() const { return _parent ? _parent->IsKeptAcrossScenes() : _kept; }

  // Destroys the branch at the end of the frame in which the delay, in game time, has passed.
  void Destroy(Duration delay = {});
  // Runs the hooks and takes the branch out of the tree at once; its memory stays until the end of the frame.
  void DestroyNow();

 private:
  friend class detail::SceneState;
  SceneObject(std::string name, bool active) : _name(std::move(name)), _activeSelf(active) {}
  std::vector<SceneObject*>& Siblings() const;

  std::string _name;
  SceneObject* _parent = nullptr;
  std::vector<SceneObject*> _children;
  std::vector<std::unique_ptr<Component>> _components;
  bool _activeSelf;
  bool _activeInTree = false;
  bool _kept = false;
  bool _dying = false;
};

// The tree of all scene objects. Main thread only, except where noted.
class Scene {
 public:
  static const std::vector<SceneObject*>& Roots();

  // The active object at a path that begins with a root's name; failing that, for a plain name, the first active object
  // of that name at any depth. Null when there is none.
  static SceneObject* Find(std::string_view path);

  // The components of active objects that are a T.
  template <class T>
  static std::vector<T*> FindComponents() {
    std::vector<T*> matches;
    for (const auto* root : Roots()) {
      root->ForEachComponent([&](Component& component) {
        auto* match = dynamic_cast<T*>(&component);
        if (match && component.Object().ActiveInTree()) matches.push_back(match);
      });
    }
    return matches;
  }

  // Destroys every root that is not kept across scenes, then calls `build`.
  static void Load(const std::function<void()>& build = {});

  // Any thread: in the next frame, hands the text to the method of that name on the object at `path`. A message that
  // finds no receiver is logged.
  static void PostMessage(std::string path, std::string method, std::string text);
};

}  // namespace quillmoor
