#include "quillmoor/kit/settings.h"

#include "quillmoor/platform/base/app_static.h"
#include "quillmoor/platform/base/mutex.h"

namespace quillmoor::kit {
namespace {

struct Installed {
  Guarded<std::shared_ptr<const Settings>> Record{std::make_shared<Settings>()};
};
AppStatic<Installed> installed;

}  // namespace

std::shared_ptr<const Settings> Settings::Current() {
  return installed->Record.Get();
}

void Settings::Install(Settings settings) {
  installed->Record.Set(std::make_shared<Settings>(std::move(settings)));
}

void Settings::Edit(const std::function<void(Settings&)>& edit) {
  auto settings = *Current();
  edit(settings);
  Install(std::move(settings));
}

}  // namespace quillmoor::kit
