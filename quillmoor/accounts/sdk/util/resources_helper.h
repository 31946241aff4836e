#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "quillmoor/platform/ui/window_template.h"
#include "quillmoor/services/facades/singleton.h"

namespace quillmoor::accounts {

// Where the account windows get their resources. Main thread only.
class IResources {
 public:
  virtual ~IResources() = default;

  // T is ui::WindowTemplate, ui::Sprite or, for a file's text, std::optional<std::string>. The result is empty when
  // there is no resource of that type at the path.
  template <class T>
  T Load(std::string_view resPath) const {
    if constexpr (std::is_same_v<T, ui::WindowTemplate>) {
      return LoadTemplate(resPath);
    } else if constexpr (std::is_same_v<T, ui::Sprite>) {
      return LoadSprite(resPath);
    } else {
      return LoadText(resPath);
    }
  }

  virtual ui::WindowTemplate LoadTemplate(std::string_view resPath) const = 0;
  virtual ui::Sprite LoadSprite(std::string_view resPath) const = 0;
  virtual std::optional<std::string> LoadText(std::string_view resPath) const = 0;
};

// The packaged resources.
class ConcreteResources : public IResources {
 public:
  ui::WindowTemplate LoadTemplate(std::string_view resPath) const override;
  ui::Sprite LoadSprite(std::string_view resPath) const override;
  std::optional<std::string> LoadText(std::string_view resPath) const override;
};

// Forwards to the injected loader, and finds nothing without one.
class ResourcesHelper final : public IResources, public services::Singleton<ResourcesHelper> {
 public:
  void Inject(std::shared_ptr<IResources> resources) { _resources = std::move(resources); }

  ui::WindowTemplate LoadTemplate(std::string_view resPath) const override;
  ui::Sprite LoadSprite(std::string_view resPath) const override;
  std::optional<std::string> LoadText(std::string_view resPath) const override;

 private:
  std::shared_ptr<IResources> _resources;
};

}  // namespace quillmoor::accounts
