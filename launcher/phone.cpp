#include "launcher/phone.h"

#include "host/android/scripted_browser.h"
#include "host/desktop/content_folder.h"
#include "host/desktop/screen.h"
#include "quillmoor/kit/adaptation/adapt_base.h"
#include "quillmoor/kit/agents/agent_hub.h"
#include "quillmoor/kit/config/sdk_config_manager.h"
#include "quillmoor/platform/base/files.h"

namespace quillmoor::launcher {
namespace {

std::string FolderOn(const Installation& installation, const char* name) {
  const auto folder = installation.PhoneFolder() / name;
  CreateFolders(folder);
  return folder;
}

EngineOptions OptionsFor(const Installation& installation, std::shared_ptr<JavaBridge> java) {
  return {.App = {.Identifier = "com.quillmoor.launcher",
                  .Version = "1.0.0",
                  .PersistentDataPath = FolderOn(installation, "data"),
                  .PackagedAssetsPath = FolderOn(installation, "assets"),
                  .ContentPath = host::ContentFolder()},
          .Device = {.Platform = RuntimePlatform::Android,
                     .UniqueIdentifier = "desktop",
                     .Name = "Desktop",
                     .Model = "Quillmoor launcher",
                     .OperatingSystem = "Android OS 13 / API-33"},
          .Java = std::move(java)};
}

}  // namespace

Phone::Phone(const Installation& installation, Studio& studio)
    : Java(std::make_shared<host::JavaSide>(FolderOn(installation, "files"))),
      Engine(OptionsFor(installation, Java)),
      Consent(*Java, installation.PhoneFolder() / "files" / "consent.txt") {
  auto settings = installation.Keys();
  studio.Introduce(settings);
  kit::Settings::Install(std::move(settings));
  Installation::PackageConfiguration();

  host::UseDesktopFonts();
  host::UseDesktopImageDecoder();
  host::ScriptedBrowser::Install();

  Engine.Start({.BeforeFirstScene = {kit::AgentHub::CreateHubOnStart}, .AfterFirstScene = {kit::AdaptManager::SetUp}});
  Activity.CreateAgents(*kit::SdkConfigManager::buildConfig());
}

}  // namespace quillmoor::launcher
