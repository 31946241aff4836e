#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace quillmoor::kit {

// The secrets, hosts and keys of one build. The game installs them before it starts the kit, and they last for that run
// of the app. Any thread may read or replace them. Never log one.
struct Settings {
  // All at their defaults until some are installed. What this gives never changes.
  static std::shared_ptr<const Settings> Current();
  static void Install(Settings settings);

  // Installs a changed copy of the current settings.
  static void Edit(const std::function<void(Settings&)>& edit);

  // The encrypted files. The distro key and the IV text are held as `CryptUtil::EncryptXor` gives them under the
  // scrambler's password. All four are ASCII.
  std::string ScramblerPassword;
  std::string ScrambledDistroKey;
  std::string ScrambledIvText;
  std::string ProjectKey;

  // The port of the message broker, whose host the game gives to its messaging client.
  std::uint16_t BrokerPort = 1883;
};

}  // namespace quillmoor::kit
