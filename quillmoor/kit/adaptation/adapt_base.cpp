#include "quillmoor/kit/adaptation/adapt_base.h"

#include <algorithm>

#include "quillmoor/platform/base/app_static.h"
#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/engine/device.h"

namespace quillmoor::kit {
namespace {

struct Managers {
  Weak<AdaptManager> Current;
  bool AnyCreated = false;
};
AppStatic<Managers> managers;

auto HookFor(bool landscape) {
  return landscape ? &IAdaptBase::OnLandscape : &IAdaptBase::OnPortrait;
}

}  // namespace

void AdaptManager::SetUp() {
  SceneObject::Create("ScreenAdaptManager").AddComponent<AdaptManager>();
}

AdaptManager* AdaptManager::Instance() {
  return managers->Current.Get();
}

bool AdaptManager::IsLandscape() {
  return Screen::Width() > Screen::Height();
}

void AdaptManager::Register(IAdaptBase& adapt) {
  if (std::ranges::count(_adaptBases, &adapt) > 0) return;
  _adaptBases.push_back(&adapt);
  CallFunction(&adapt);
}

void AdaptManager::CallFunction(IAdaptBase* only) {
  // A copy, because applying a record may create and destroy adapt components.
  const auto receivers = only ? std::vector{only} : _adaptBases;
  for (const auto hook : {&IAdaptBase::OnChange, HookFor(_currentIsLandscape)}) {
    for (IAdaptBase* adapt : receivers) {
      if (only || std::ranges::count(_adaptBases, adapt) > 0) LogFailureOf([&] { (adapt->*hook)(); });
    }
  }
}

void AdaptManager::OnCreate() {
  *managers = {this, true};
  _currentIsLandscape = IsLandscape();
}

void AdaptManager::OnUpdate() {
  const bool landscape = IsLandscape();
  if (std::exchange(_currentIsLandscape, landscape) != landscape) CallFunction();
}

void AdaptBehaviour::OnCreate() {
  _manager = AdaptManager::Instance();
  if (_manager) {
    _manager->Register(*this);
  } else if (managers->AnyCreated) {
    // The manager went with its scene; a later scene still starts the right way up.
    OnChange();
    (this->*HookFor(AdaptManager::IsLandscape()))();
  }
}

void AdaptBehaviour::OnDestroy() {
  // A second set-up makes another manager the instance, while the first goes on watching.
  for (auto* manager : {_manager.Get(), AdaptManager::Instance()}) {
    if (manager) manager->Remove(*this);
  }
}

}  // namespace quillmoor::kit
