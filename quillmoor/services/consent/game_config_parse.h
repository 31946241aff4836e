#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "quillmoor/platform/json/value.h"

namespace quillmoor::services {

// Reads the packaged distribution configuration as a plain JSON tree, for look-ups that must work without the kit's
// typed records. Any thread may call it.
class GameConfigParse {
 public:
  static std::string GameConfigPath();
  // Where the previous layout kept the file.
  static std::string GameConfigPathOld();

  // Loads when nothing is loaded yet. Null while the build has neither file.
  static std::shared_ptr<const json::Value> gameConfigJObject();

  // Throws when the file does not decrypt or holds no JSON object.
  static void LoadGameConfig();

  // A packaged asset that cannot be read is logged and reads as empty; any other file throws.
  static std::string ReadFile(const std::string& path);
  static bool CheckFileExist(const std::string& path) { return !ReadFile(path).empty(); }

  // Every failure is the same Crypto error.
  static std::string Decrypt(std::string_view ciphertext);
  static std::string DecryptXor(std::string_view cypherText, std::string_view password);

  // False when the switch is missing. Throws a Format error when it is no boolean.
  static bool GetPrivacySwitch();

  // This layout of the configuration has neither.
  static std::string GetDistroId() { return {}; }
  static std::string GetPrivacyGateWay() { return {}; }
};

}  // namespace quillmoor::services
