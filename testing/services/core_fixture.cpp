#include "testing/services/core_fixture.h"

#include "quillmoor/kit/config/sdk_config_manager.h"

namespace quillmoor::test {

CoreFixture::CoreFixture() {
  Config.Version = "1.0.0";
}

services::QuillmoorServiceCore& CoreFixture::CreateCore() {
  Server.Impersonate(kServiceHost);
  host::ScriptedBrowser::Install();
  Core = std::make_shared<services::QuillmoorServiceCore>(Endpoint, Language, kit::SdkConfigManager::gameConfig());
  Core->Context->PrepareHttpClient(Core->HttpClient());
  return *Core;
}

services::QuillmoorServiceCore& CoreFixture::StartCore() {
  StartHub();
  Await(CreateCore().EnsureInitialized());
  return *Core;
}

host::ScriptedWebView& CoreFixture::Page() {
  auto* view = host::ScriptedBrowser::ShownView();
  if (!view) throw Error(ErrorKind::NotFound, "No web page is open.");
  return *view;
}

}  // namespace quillmoor::test
