#pragma once

#include <filesystem>

#include "quillmoor/kit/settings.h"
#include "quillmoor/platform/base/event.h"
#include "quillmoor/platform/json/value.h"

namespace quillmoor::launcher {

// The launcher's data folder: the build's keys, made at random on the first run, the log and the one before it, the
// studio's records, and the phone's files. One launcher at a time may use it.
class Installation {
 public:
  // The phone's files are in the subfolder `phone`. Throws when the folder cannot be written, or when another launcher
  // uses it.
  explicit Installation(std::filesystem::path folder, std::string phone = "phone");

  std::filesystem::path LogFile() const { return _folder / "quillmoor.log"; }
  std::filesystem::path PreviousLogFile() const { return _folder / "quillmoor.previous.log"; }
  std::filesystem::path StudioFile() const { return _folder / "studio.json"; }
  std::filesystem::path PhoneFolder() const { return _folder / _phone; }
  void WipePhone() const;

  kit::Settings Keys() const;

  // Writes the encrypted distribution configuration, as a packaging tool would. Needs an engine with the keys.
  static void PackageConfiguration();

 private:
  // Held until the descriptor is closed, which also happens when the process dies.
  class FolderLock {
   public:
    explicit FolderLock(const std::filesystem::path& folder);
    FolderLock(const FolderLock&) = delete;
    ~FolderLock();

   private:
    int _descriptor;
  };

  std::filesystem::path _folder;
  std::string _phone;
  FolderLock _lock;
  json::Value _keys;
  Subscription _logging;
};

}  // namespace quillmoor::launcher
