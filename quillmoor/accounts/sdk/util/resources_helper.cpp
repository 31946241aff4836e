#include "quillmoor/accounts/sdk/util/resources_helper.h"

#include "quillmoor/platform/engine/resources.h"

namespace quillmoor::accounts {

ui::WindowTemplate ConcreteResources::LoadTemplate(std::string_view resPath) const {
  return ui::LoadTemplate(resPath);
}

ui::Sprite ConcreteResources::LoadSprite(std::string_view resPath) const {
  return ui::LoadSprite(resPath);
}

std::optional<std::string> ConcreteResources::LoadText(std::string_view resPath) const {
  return Resources::Read(resPath);
}

ui::WindowTemplate ResourcesHelper::LoadTemplate(std::string_view resPath) const {
  return _resources ? _resources->LoadTemplate(resPath) : nullptr;
}

ui::Sprite ResourcesHelper::LoadSprite(std::string_view resPath) const {
  return _resources ? _resources->LoadSprite(resPath) : nullptr;
}

std::optional<std::string> ResourcesHelper::LoadText(std::string_view resPath) const {
  return _resources ? _resources->LoadText(resPath) : std::nullopt;
}

}  // namespace quillmoor::accounts
