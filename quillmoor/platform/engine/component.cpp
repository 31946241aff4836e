/*
 * Implements what components do beyond their hooks. Changes of state are stored here or passed to
 * the scene state, text messages go to receivers found by name, and a map of factories makes
 * components whose class is known only as text. A class has to be registered before Make can find
 * it.
 */
#include "quillmoor/platform/engine/component.h"

#include <algorithm>
#include <map>

#include <boost/core/demangle.hpp>

#include "quillmoor/platform/base/app_static.h"
#include "quillmoor/platform/engine/registered_classes.h"
#include "quillmoor/platform/engine/scene_state.h"

namespace quillmoor {
namespace {

// The transparent comparison lets Make look up a string_view without building a string.
AppStatic<std::map<std::string, ComponentClasses::Factory, std::less<>>> factories;

}  // namespace

Component::~Component() = default;

void Component::SetEnabled(bool enabled) {
  _enabled = enabled;
  // Before the component is attached, only the flag is kept.
  if (_object) detail::SceneState::Get().Refresh(*this);
}

void Component::Destroy() {
  detail::SceneState::Get().Doom(*this);
}

void Component::DestroyNow() {
  detail::SceneState::Get().Destroy(*this);
}

bool Component::Deliver(std::string_view method, const std::string& text) {
  // The latest receiver of a name wins, so that a derived class can take over from its base.
  const auto named = [method](const auto& receiver) { return receiver.first == method; };
  const auto found = std::find_if(_receivers.rbegin(), _receivers.rend(), named);
  if (found == _receivers.rend()) return false;
  // Calls a copy, since the method may add receivers and so move the stored one while it runs.
  Receiver{found->second}(text);
  return true;
}

void Component::AddReceiver(std::string_view name, Receiver receiver) {
  _receivers.emplace_back(name, std::move(receiver));
}

void ComponentClasses::Register(std::string name, Factory factory) {
  (*factories)[std::move(name)] = factory;
}

std::unique_ptr<Component> ComponentClasses::Make(std::string_view name) {
  const auto found = factories->find(name);
  return found == factories->end() ? nullptr : found->second();
}

std::vector<std::string> RegisteredClassNames() {
  std::vector<std::string> names;
  for (const auto& [name, factory] : *factories) names.push_back(name);
  return names;
}

std::string FullClassName(const std::type_info& type) {
  return boost::core::demangle(type.name());
}

std::string ClassName(const std::type_info& type) {
  const auto name = FullClassName(type);
  // Looks only before the first "<", so "a::Box<b::Item>" gives "Box<b::Item>" and not "Item>".
  const auto scope = name.rfind("::", name.find('<'));
  return scope == name.npos ? name : name.substr(scope + 2);
}

}  // namespace quillmoor
