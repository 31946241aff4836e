/*
 * Takes components through their hooks and frees scene objects once no hook can still be using
 * them. Refresh spreads activity down a branch, runs the OnCreate calls that are due, then enables
 * or disables components as they enter or leave _running, which Call walks for the frame hooks.
 * Destroy runs the last hooks and moves the remains to the dead lists. EndFrame frees those and
 * closes the gaps in _running, so pointers gathered before a hook stay good through it.
 */
#include "quillmoor/platform/engine/scene_state.h"

#include <algorithm>

#include "quillmoor/platform/base/app_static.h"
#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/engine/frames.h"

namespace quillmoor::detail {

SceneState& SceneState::Get() {
  static AppStatic<SceneState> state;
  return *state;
}

SceneState::~SceneState() {
  _deadComponents.clear();
  for (auto* object : _deadObjects) Free(object);
  for (auto* root : Roots) Free(root);
}

void SceneState::Refresh(SceneObject& object) {
  std::vector<Component*> affected;
  SpreadActivity(object, affected);
  // A separate pass, so that the affected components have had OnCreate before the first OnEnable
  // of the pass below.
  for (auto* component : affected) CreateIfDue(*component);
  for (auto* component : affected) Refresh(*component);
}

void SceneState::Refresh(Component& component) {
  CreateIfDue(component);
  const bool shouldRun = component._enabled && !component._dying && component.Object()._activeInTree;
  if (shouldRun == component.IsRunning()) return;
  if (shouldRun) {
    component._runningIndex = static_cast<int>(_running.size());
    _running.push_back(&component);
    LogFailureOf([&] { component.OnEnable(); });
  } else {
    // The slot becomes null instead of being erased, as a Call under way walks by index and the
    // other components must keep their positions.
    _running[std::exchange(component._runningIndex, -1)] = nullptr;
    _hasGaps = true;
    LogFailureOf([&] { component.OnDisable(); });
  }
}

void SceneState::Doom(SceneObject& object, Duration delay) {
  _doomed.push_back({.Object = &object, .GameTime = Time::Game() + ToSeconds(delay)});
}

void SceneState::Doom(Component& component) {
  _doomed.push_back({.Part = &component});
}

// Each pass marks just what is not yet dying. If an OnDestroy adds a child with a component, the
// next pass finds that one and runs its last hooks; a pass that marks nothing ends the loop.
void SceneState::Destroy(SceneObject& object) {
  if (object._dying) return;
  // The hooks may add to the branch.
  for (std::vector<Component*> marked; MarkDying(object, marked), !marked.empty(); marked.clear()) RunLastHooks(marked);
  Expire(object);
  // Siblings() depends on _parent, so the object leaves its list before _parent is cleared.
  std::erase(object.Siblings(), &object);
  object._parent = nullptr;
  _deadObjects.push_back(&object);
}

void SceneState::Destroy(Component& component) {
  if (std::exchange(component._dying, true)) return;
  RunLastHooks({&component});
  component.Expire();
  auto& components = component.Object()._components;
  const auto owner = std::ranges::find(components, &component, &std::unique_ptr<Component>::get);
  _deadComponents.push_back(std::move(*owner));
  components.erase(owner);
}

void SceneState::Call(Hook hook) {
  // The size is read anew each time, so a component that starts running during the walk is still
  // reached in it.
  for (std::size_t index = 0; index < _running.size(); ++index) {
    if (auto* component = _running[index]) LogFailureOf([&] { Call(hook, *component); });
  }
}

void SceneState::EndFrame() {
  // Half a microsecond makes up for rounding in the sums of frame times.
  const auto isDue = [now = Time::Game() + 5e-7](const Doomed& doomed) { return doomed.GameTime <= now; };
  // Destroy runs hooks that may doom more and grow the list, so the loop goes by index and also
  // takes in newcomers that are due.
  for (std::size_t index = 0; index < _doomed.size(); ++index) {
    if (!isDue(_doomed[index])) continue;
    if (auto* object = _doomed[index].Object.Get()) Destroy(*object);
    if (auto* component = _doomed[index].Part.Get()) Destroy(*component);
  }
  std::erase_if(_doomed, [](const Doomed& doomed) { return !doomed.Object && !doomed.Part; });
  std::exchange(_deadComponents, {}).clear();
  for (auto* object : std::exchange(_deadObjects, {})) Free(object);
  CloseGaps();
}

void SceneState::Call(Hook hook, Component& component) {
  switch (hook) {
    case Hook::Start:
      // _started is set before OnStart, so a throw does not make it run again. The step and update
      // hooks wait for this flag.
      return std::exchange(component._started, true) ? void() : component.OnStart();
    case Hook::FixedStep:
      return component._started ? component.OnFixedStep() : void();
    case Hook::Update:
      return component._started ? component.OnUpdate() : void();
    case Hook::LateUpdate:
      return component._started ? component.OnLateUpdate() : void();
    case Hook::FocusGained:
    case Hook::FocusLost:
      return component.OnFocus(hook == Hook::FocusGained);
    case Hook::Quit:
      return component.OnQuit();
  }
}

void SceneState::SpreadActivity(SceneObject& object, std::vector<Component*>& affected) {
  const bool active = object._activeSelf && object.IsAlive() && (!object._parent || object._parent->_activeInTree);
  // Activity reaches the children only through this flag, so when it has not changed, nothing
  // below has either.
  if (std::exchange(object._activeInTree, active) == active) return;
  for (const auto& component : object._components) {
    if (!active) component->StopRoutines();
    affected.push_back(component.get());
  }
  for (auto* child : object._children) SpreadActivity(*child, affected);
}

void SceneState::MarkDying(SceneObject& object, std::vector<Component*>& marked) {
  object._dying = true;
  for (const auto& component : object._components) {
    if (!std::exchange(component->_dying, true)) marked.push_back(component.get());
  }
  for (auto* child : object._children) MarkDying(*child, marked);
}

void SceneState::Expire(SceneObject& object) {
  object._activeInTree = false;
  object.Expire();
  for (const auto& component : object._components) component->Expire();
  for (auto* child : object._children) Expire(*child);
}

void SceneState::Free(SceneObject* object) {
  // Components go first and the latest first, as they may point to earlier ones and to those of the children.
  while (!object->_components.empty()) {
    const auto latest = std::move(object->_components.back());
    object->_components.pop_back();
  }
  for (auto* child : std::exchange(object->_children, {})) Free(child);
  delete object;
}

void SceneState::CreateIfDue(Component& component) {
  if (component._created || component._dying || !component.Object()._activeInTree) return;
  // Set before the hook, so that neither a throw nor a Refresh from inside it leads to a second
  // OnCreate.
  component._created = true;
  LogFailureOf([&] { component.OnCreate(); });
}

void SceneState::RunLastHooks(const std::vector<Component*>& components) {
  // The components are already marked as dying, so Refresh can only disable them, and these
  // OnDisable calls come before the first OnDestroy.
  for (auto* component : components) Refresh(*component);
  for (auto* component : components) {
    if (component->_created) LogFailureOf([&] { component->OnDestroy(); });
  }
}

void SceneState::CloseGaps() {
  if (!std::exchange(_hasGaps, false)) return;
  std::erase(_running, nullptr);
  int index = 0;
  // In [A, null, C] the index of C goes from 2 to 1, which Refresh needs to clear the right slot
  // later.
  for (auto* component : _running) component->_runningIndex = index++;
}

}  // namespace quillmoor::detail
