#pragma once

#include <optional>
#include <vector>

#include "quillmoor/platform/ui/widget.h"

// Lets a component keep one state for landscape and one for portrait, and switches between them as the screen turns.
// Main thread only.

namespace quillmoor::kit {

class IAdaptBase {
 public:
  virtual void OnChange() = 0;
  virtual void OnLandscape() = 0;
  virtual void OnPortrait() = 0;

 protected:
  ~IAdaptBase() = default;
};

// Watches the screen for as long as the first scene lasts.
class AdaptManager final : public Component {
 public:
  // The start-up hook for after the first scene.
  static void SetUp();

  // Null before the hook, and once its scene is gone.
  static AdaptManager* Instance();

  // A square screen is portrait.
  static bool IsLandscape();

  // Brings a newcomer to the current orientation at once. It must be removed before it is destroyed.
  void Register(IAdaptBase& adapt);
  void Remove(IAdaptBase& adapt) { std::erase(_adaptBases, &adapt); }

  // `OnChange`, then `OnLandscape` or `OnPortrait`, for one or for all. What one throws is logged.
  void CallFunction(IAdaptBase* only = nullptr);

 protected:
  void OnCreate() override;
  void OnUpdate() override;

 private:
  std::vector<IAdaptBase*> _adaptBases;
  bool _currentIsLandscape = false;
};

// Follows the orientation from its creation to its destruction, unless it is created before the manager.
class AdaptBehaviour : public Component, public IAdaptBase {
 public:
  virtual void ApplyLandscapeConfig() {}
  virtual void ApplyPortraitConfig() {}

  void OnLandscape() override {}
  void OnPortrait() override {}

 protected:
  void OnCreate() override;
  void OnDestroy() override;

 private:
  Weak<AdaptManager> _manager;
};

// Applies its records to the Target on the same object. Its creation applies one already, so give them to the
// constructor or set them while the object is inactive.
template <class Config, class Target>
class AdaptBase : public AdaptBehaviour {
 public:
  std::optional<Config> LandscapeConfig;
  std::optional<Config> PortraitConfig;

  AdaptBase() = default;
  AdaptBase(std::optional<Config> landscape, std::optional<Config> portrait)
      : LandscapeConfig(std::move(landscape)), PortraitConfig(std::move(portrait)) {}

  const std::optional<Config>& CurrentConfig() const {
    return AdaptManager::IsLandscape() ? LandscapeConfig : PortraitConfig;
  }

  void OnChange() override { ApplyIfPresent(CurrentConfig()); }
  void ApplyLandscapeConfig() override { ApplyIfPresent(LandscapeConfig); }
  void ApplyPortraitConfig() override { ApplyIfPresent(PortraitConfig); }

  // Captures the target's present state into both records.
  virtual void Reset() {
    Copy2LandscapeConfig();
    Copy2PortraitConfig();
  }
  void Copy2LandscapeConfig() { CopyInto(LandscapeConfig); }
  void Copy2PortraitConfig() { CopyInto(PortraitConfig); }

 protected:
  virtual void ApplyConfig(const Config& config) = 0;
  virtual void CopyProperty(Config& /*config*/) {}

  // Throws NotFound when the object has none.
  Target& mComponent() {
    if (!_component) _component = &ui::Find<Target>(Object(), ".");
    return *_component;
  }

 private:
  void ApplyIfPresent(const std::optional<Config>& config) {
    if (config) ApplyConfig(*config);
  }
  void CopyInto(std::optional<Config>& config) { CopyProperty(config ? *config : config.emplace()); }

  Weak<Target> _component;
};

}  // namespace quillmoor::kit
