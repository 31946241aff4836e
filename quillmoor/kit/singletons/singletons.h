#pragma once

#include <vector>

#include "quillmoor/platform/base/app_static.h"
#include "quillmoor/platform/engine/scene.h"

// Bases that make a component class T a singleton of the scene, found or created at first use and again once it has
// been destroyed. Main thread only, like the scene they search.

namespace quillmoor::kit {
namespace detail {

SceneObject& SingletonHolder(bool keepAcrossScenes);
SceneObject& CreateSingletonObject(const std::type_info& type);
void LogSeveralSingletons();

template <class T, bool kKeepAcrossScenes>
class HeldSingleton : public Component {
 public:
  static T& Instance() {
    if (!*_instance) *_instance = &SingletonHolder(kKeepAcrossScenes).template GetOrAddComponent<T>();
    return **_instance;
  }

 private:
  static inline AppStatic<Weak<T>> _instance;
};

}  // namespace detail

// These two share the object "SingletonsDontDestroy". Whichever creates it decides whether it survives scene loads.
template <class T>
using BaseSingleton = detail::HeldSingleton<T, false>;
template <class T>
using BaseSingletonDontDestroy = detail::HeldSingleton<T, true>;

// Takes the T that the scene has, or else makes one on an object of its own that survives scene loads.
template <class T>
class Singleton : public Component {
 public:
  static T& Inst() {
    if (!*_instance) *_instance = &FindOrCreate();
    return **_instance;
  }

 protected:
  void OnQuit() override {
    if (*_instance) (*_instance)->Object().Destroy();
    *_instance = {};
  }

 private:
  static T& FindOrCreate() {
    const auto found = Scene::FindComponents<T>();
    if (found.size() > 1) detail::LogSeveralSingletons();
    return found.empty() ? detail::CreateSingletonObject(typeid(T)).template AddComponent<T>() : *found.front();
  }

  static inline AppStatic<Weak<T>> _instance;
};

class InputManager : public Singleton<InputManager> {};

}  // namespace quillmoor::kit
