#include "quillmoor/kit/singletons/singletons.h"

#include "quillmoor/platform/base/log.h"

namespace quillmoor::kit::detail {

SceneObject& SingletonHolder(bool keepAcrossScenes) {
  constexpr auto kName = "SingletonsDontDestroy";
  if (auto* holder = Scene::Find(kName)) return *holder;
  auto& holder = SceneObject::Create(kName);
  if (keepAcrossScenes) holder.KeepAcrossScenes();
  return holder;
}

SceneObject& CreateSingletonObject(const std::type_info& type) {
  auto& object = SceneObject::Create("(singleton) " + FullClassName(type));
  object.KeepAcrossScenes();
  return object;
}

void LogSeveralSingletons() {
  LogError(
      "[Singleton] Something went really wrong  - there should never be more than 1 singleton! Reopening the scene "
      "might fix it.");
}

}  // namespace quillmoor::kit::detail
