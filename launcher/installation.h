#pragma once

#include <filesystem>

#include "quillmoor/kit/settings.h"
#include "quillmoor/platform/base/event.h"
#include "quillmoor/platform/json/value.h"

namespace quillmoor::launcher {

// The launcher's data folder: the build's keys, made at random on the first run, the log, and the phone's files.
class Installation {
 public:
  // Throws when the folder cannot be written.
  explicit Installation(std::filesystem::path folder);

  std::filesystem::path LogFile() const { return _folder / "quillmoor.log"; }
  std::filesystem::path PhoneFolder() const { return _folder / "phone"; }
  void WipePhone() const;

  kit::Settings Keys() const;

  // Writes the encrypted distribution configuration, as a packaging tool would. Needs an engine with the keys.
  static void PackageConfiguration();

 private:
  std::filesystem::path _folder;
  json::Value _keys;
  Subscription _logging;
};

}  // namespace quillmoor::launcher
