#pragma once

#include "host/android/scripted_browser.h"
#include "host/studio/account_service.h"
#include "host/studio/content_service.h"
#include "quillmoor/services/core/service_core.h"
#include "testing/kit/hub_fixture.h"

namespace quillmoor::test {

// A phone and the studio that it talks to. Change `Config`, then start the core.
class CoreFixture : public HubFixture {
 protected:
  static constexpr const char* kServiceHost = "api.studio.test";

  CoreFixture();
  // The app ends first, while the studio still answers.
  ~CoreFixture() override { Running.reset(); }

  // Makes `Core` on the hub as it is, with its context attached. `Endpoint` leads to `Server`.
  services::QuillmoorServiceCore& CreateCore();
  // Starts the hub, then makes and starts the core. The clock does not move. Works after a Restart too.
  services::QuillmoorServiceCore& StartCore();

  // The page that the web view shows. Throws when there is none.
  static host::ScriptedWebView& Page();

  host::StudioServer Server;
  host::AccountService& Accounts = Server.Add<host::AccountService>();
  host::ContentService& Content = Server.Add<host::ContentService>();
  std::string Endpoint = std::string("http://") + kServiceHost;
  std::string Language = "ChineseSimplified";
  std::shared_ptr<services::QuillmoorServiceCore> Core;
};

}  // namespace quillmoor::test
