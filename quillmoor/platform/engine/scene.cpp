/*
 * Edits and searches the tree of scene objects, and leaves the running of hooks to SceneState. A
 * change of parent or activity is first written into the object and the sibling lists, then
 * SceneState::Refresh works out which hooks are due. Destruction takes a branch out of the tree at
 * once but frees it at the end of the frame, and the walks over copied pointers rely on that.
 */
#include "quillmoor/platform/engine/scene.h"

#include <algorithm>

#include "quillmoor/platform/async/threads.h"
#include "quillmoor/platform/base/error.h"
#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/engine/scene_state.h"

namespace quillmoor {
namespace {

using detail::SceneState;
using Objects = std::vector<SceneObject*>;

// Names need not be unique, so every object that matches the first one is tried.
SceneObject* FindByPath(const Objects& objects, std::string_view path, bool activeOnly) {
  // For "Panel/Title" this level compares "Panel" and the children get "Title". Without a slash,
  // substr up to npos yields the whole path.
  const auto slash = path.find('/');
  for (auto* object : objects) {
    if (object->Name() != path.substr(0, slash) || (activeOnly && !object->ActiveInTree())) continue;
    if (slash == path.npos) return object;
    if (auto* found = FindByPath(object->Children(), path.substr(slash + 1), activeOnly)) return found;
  }
  return nullptr;
}

SceneObject* FindByName(const Objects& objects, std::string_view name, bool activeOnly) {
  for (auto* object : objects) {
    if (activeOnly && !object->ActiveInTree()) continue;
    if (object->Name() == name) return object;
    if (auto* found = FindByName(object->Children(), name, activeOnly)) return found;
  }
  return nullptr;
}

bool DeliverTo(const SceneObject& object, std::string_view method, const std::string& text) {
  // Deliver may add or destroy components, which would upset a walk over the object's own list.
  std::vector<Component*> components;
  for (const auto& component : object.Components()) components.push_back(component.get());
  bool received = false;
  // The |= does not short-circuit, so later components get the message even after one has taken
  // it.
  for (auto* component : components) received |= component->IsAlive() && component->Deliver(method, text);
  return received;
}

}  // namespace

void detail::ThrowExpired() {
  throw Error(ErrorKind::Disposed, "The scene object or component is gone.");
}

SceneObject& SceneObject::Create(std::string name, SceneObject* parent, bool active) {
  auto* object = new SceneObject(std::move(name), active);
  // SetParent looks for the object in its present sibling list, so it has to start out as a root.
  SceneState::Get().Roots.push_back(object);
  object->SetParent(parent);
  return *object;
}

std::string SceneObject::Path() const {
  return _parent ? _parent->Path() + "/" + _name : _name;
}

void SceneObject::SetActive(bool active) {
  _activeSelf = active;
  SceneState::Get().Refresh(*this);
}

void SceneObject::SetParent(SceneObject* parent) {
  if (parent && parent->IsWithin(*this)) throw Error(ErrorKind::InvalidArgument, _name + " cannot lie below itself.");
  if (_dying) return;
  // A parent that is still running its last hooks counts as alive and accepts the child, which
  // SceneState::Destroy then marks in its next pass. An expired parent gets no further pass, so
  // the child is destroyed here.
  if (parent && !parent->IsAlive()) return DestroyNow();
  auto& siblings = Siblings();
  // Searches from the back, where Create has just put a new object. The base() of a reverse
  // iterator lies one element further on, and next() makes up for that.
  siblings.erase(std::next(std::find(siblings.rbegin(), siblings.rend(), this)).base());
  _parent = parent;
  Siblings().push_back(this);
  SceneState::Get().Refresh(*this);
}

bool SceneObject::IsWithin(const SceneObject& ancestor) const {
  return this == &ancestor || (_parent && _parent->IsWithin(ancestor));
}

int SceneObject::SiblingIndex() const {
  return static_cast<int>(std::ranges::find(Siblings(), this) - Siblings().begin());
}

void SceneObject::SetSiblingIndex(int index) {
  auto& siblings = Siblings();
  if (std::erase(siblings, this) == 0) return;
  // The size is taken after the removal: among three siblings, index 9 is clamped to 2, the last
  // place.
  siblings.insert(siblings.begin() + std::clamp(index, 0, static_cast<int>(siblings.size())), this);
}

SceneObject* SceneObject::Find(std::string_view path) const {
  return FindByPath(_children, path, false);
}

SceneObject* SceneObject::FindDescendant(std::string_view name) const {
  return FindByName(_children, name, false);
}

Component& SceneObject::Attach(std::unique_ptr<Component> component) {
  auto& attached = *_components.emplace_back(std::move(component));
  attached._object = this;
  IsAlive() ? SceneState::Get().Refresh(attached) : attached.DestroyNow();
  return attached;
}

void SceneObject::ForEachComponent(const std::function<void(Component&)>& visit) const {
  for (const auto& component : _components) visit(*component);
  for (const auto* child : _children) child->ForEachComponent(visit);
}

void SceneObject::Destroy(Duration delay) {
  SceneState::Get().Doom(*this, delay);
}

void SceneObject::DestroyNow() {
  SceneState::Get().Destroy(*this);
}

Objects& SceneObject::Siblings() const {
  return _parent ? _parent->_children : SceneState::Get().Roots;
}

const Objects& Scene::Roots() {
  return SceneState::Get().Roots;
}

SceneObject* Scene::Find(std::string_view path) {
  auto* found = FindByPath(Roots(), path, true);
  return found || path.find('/') != path.npos ? found : FindByName(Roots(), path, true);
}

void Scene::Load(const std::function<void()>& build) {
  // DestroyNow takes roots out of the list, so a copy is walked. A root that an earlier one's
  // hooks destroyed is still in memory, and destroying it again does nothing.
  for (auto* root : Objects(Roots())) {
    if (!root->IsKeptAcrossScenes()) root->DestroyNow();
  }
  if (build) build();
}

void Scene::PostMessage(std::string path, std::string method, std::string text) {
  PostToMainThread([path = std::move(path), method = std::move(method), text = std::move(text)] {
    const auto* object = Find(path);
    if (!object || !DeliverTo(*object, method, text)) LogError("The message {} to {} has no receiver.", method, path);
  });
}

}  // namespace quillmoor
