#pragma once

#include <functional>
#include <memory>

#include "quillmoor/kit/config/game_config.h"

namespace quillmoor::accounts {

// Adjusts the password settings of a configuration in place. Use it before `AccountSdk::Bootstrap`, while no other
// thread reads the configuration. A record that an edit needs is created when the distro lacks it.
class AccountSdkConfigBuilder {
 public:
  using Edits = std::function<void(AccountSdkConfigBuilder&)>;

  explicit AccountSdkConfigBuilder(std::shared_ptr<kit::GameConfig> config) : Config(std::move(config)) {}

  // Gives back the configuration it was given.
  static std::shared_ptr<kit::GameConfig> Build(std::shared_ptr<kit::GameConfig> config, const Edits& edits);
  AccountSdkConfigBuilder& Run(const Edits& edits);

  // These two do nothing for a distro without a password grant. The first chooses what players log in and register
  // with, and lets them edit that entry of their profile; the second takes that right away.
  AccountSdkConfigBuilder& UsePasswordAuthAccountType(kit::PasswordAuthAccountType type);
  AccountSdkConfigBuilder& DisableProfileFieldByPasswordAccountType(kit::PasswordAuthAccountType type);

  AccountSdkConfigBuilder& UseComplexPasswordCheck(bool use);

  std::shared_ptr<kit::GameConfig> Config;
};

}  // namespace quillmoor::accounts
