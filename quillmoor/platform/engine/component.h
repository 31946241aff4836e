#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "quillmoor/platform/engine/weak.h"

namespace quillmoor {

class SceneObject;

namespace detail {
class SceneState;
}

// Behaviour or data attached to a scene object, which owns it. Main thread only. What a hook throws is logged, and the
// frame goes on.
class Component : public Watched {
 public:
  virtual ~Component();

  // Not yet known in the constructor: use OnCreate.
  SceneObject& Object() const { return *_object; }

  bool Enabled() const { return _enabled; }
  void SetEnabled(bool enabled);

  // Enabled, on an object that is active in the tree: the state in which the frame hooks are called.
  bool IsRunning() const { return _runningIndex >= 0; }

  // Removes this component, but not its object, at the end of the frame.
  void Destroy();
  // Runs the hooks and takes it off its object at once; its memory stays until the end of the frame.
  void DestroyNow();

  // Calls the method that this component receives under that name, and tells whether there is one.
  bool Deliver(std::string_view method, const std::string& text);

  // Drops the coroutines that wait for a frame with this component as their owner (see frames.h).
  void StopRoutines() { ++_routineEpoch; }
  std::uint32_t RoutineEpoch() const { return _routineEpoch; }

 protected:
  // Once, as soon as the object is active in the tree. When a whole branch turns active, all of its components are
  // created before any is enabled.
  virtual void OnCreate() {}
  virtual void OnEnable() {}
  // Once, before the first frame hook.
  virtual void OnStart() {}
  virtual void OnFixedStep() {}
  virtual void OnUpdate() {}
  virtual void OnLateUpdate() {}
  virtual void OnFocus(bool /*focused*/) {}
  virtual void OnQuit() {}
  virtual void OnDisable() {}
  // Only after OnCreate. Whatever is destroyed along with this component can still be used here.
  virtual void OnDestroy() {}

  // Makes a method the receiver of the messages of that name. It takes the message's text, or nothing.
  template <class Self, class... Text>
  void Receive(std::string_view name, void (Self::*method)(Text...)) {
    AddReceiver(name, [self = static_cast<Self*>(this), method]([[maybe_unused]] const std::string& text) {
      (self->*method)(static_cast<Text>(text)...);
    });
  }

 private:
  friend class SceneObject;
  friend class detail::SceneState;
  using Receiver = std::function<void(const std::string&)>;

  void AddReceiver(std::string_view name, Receiver receiver);

  SceneObject* _object = nullptr;
  std::vector<std::pair<std::string, Receiver>> _receivers;
  int _runningIndex = -1;
  std::uint32_t _routineEpoch = 0;
  bool _enabled = true;
  bool _created = false;
  bool _started = false;
  bool _dying = false;
};

// The component classes that data may name. Registration is explicit and lasts for one run of the app.
class ComponentClasses {
 public:
  using Factory = std::unique_ptr<Component> (*)();

  template <class T>
  static void Register(std::string name) {
    Register(std::move(name), []() -> std::unique_ptr<Component> { return std::make_unique<T>(); });
  }
  static void Register(std::string name, Factory factory);

  // A component that is not attached yet, or null when no class has that name.
  static std::unique_ptr<Component> Make(std::string_view name);
};

// A class's name with and without its namespaces.
std::string FullClassName(const std::type_info& type);
std::string ClassName(const std::type_info& type);

}  // namespace quillmoor
