/*
 * Prepares the data folder and derives the library's settings from the keys stored there. The
 * constructor takes the folder's lock before it reads the keys or moves a log, so a second
 * launcher fails without disturbing the files of the first. From then on each log entry is
 * appended to this run's log until the object is destroyed.
 */
#include "launcher/installation.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/file.h>
#include <unistd.h>

#include "quillmoor/kit/config/sdk_config_manager.h"
#include "quillmoor/kit/storage/crypt_util.h"
#include "quillmoor/platform/base/encoding.h"
#include "quillmoor/platform/base/error.h"
#include "quillmoor/platform/base/files.h"
#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/base/random.h"
#include "quillmoor/platform/engine/resources.h"

namespace quillmoor::launcher {
namespace {

json::Value LoadOrMakeKeys(const std::filesystem::path& file) {
  if (FileExists(file)) {
    // A file that does not parse is an error and is left as it is: making new keys here would
    // silently replace the old ones.
    if (auto stored = json::TryParse(ReadFileText(file))) return *std::move(stored);
    throw Error(ErrorKind::InvalidData, file.string() + " is damaged; delete it to start afresh");
  }
  json::Value keys;
  for (const char* name : {"scrambler", "distro", "iv", "project", "realName", "realNameMask", "webView"}) {
    // Twelve bytes give 16 Base64 characters, without padding.
    keys.Set(name, ToBase64(RandomBytes(12)));
  }
  ReplaceFile(file, keys.ToIndentedString());
  return keys;
}

// Returns the folder, so that the constructor can make it within its initializer list, before the
// lock opens a file in it.
std::filesystem::path MadeFolder(std::filesystem::path folder) {
  CreateFolders(folder);
  return folder;
}

}  // namespace

// O_CLOEXEC keeps programs that the launcher starts from inheriting the descriptor, and with it
// the lock.
Installation::FolderLock::FolderLock(const std::filesystem::path& folder)
    : _descriptor(open((folder / "lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
  if (_descriptor < 0) {
    throw Error(ErrorKind::Io, fmt::format("{} cannot be written: {}", folder.string(), std::strerror(errno)));
  }
  // LOCK_NB makes a taken lock fail at once instead of waiting for the other launcher to end.
  if (flock(_descriptor, LOCK_EX | LOCK_NB) == 0) return;
  // The destructor does not run for a constructor that throws, so the descriptor is closed by
  // hand.
  close(_descriptor);
  throw Error(ErrorKind::InvalidOperation,
              fmt::format("another launcher is using {}; end it, or pass --data with another folder", folder.string()));
}

Installation::FolderLock::~FolderLock() {
  close(_descriptor);
}

Installation::Installation(std::filesystem::path folder, std::string phone)
    : _folder(MadeFolder(std::move(folder))), _phone(std::move(phone)), _lock(_folder) {
  _keys = LoadOrMakeKeys(_folder / "keys.json");
  // The last run's log tells of its crash, if it had one.
  if (FileExists(LogFile())) RenameFile(LogFile(), PreviousLogFile());
  // Made even if nothing is ever logged, so the next run finds a log to move.
  ReplaceFile(LogFile(), "");
  // The handler has its own copy of the path. _logging is declared last and so is destroyed first,
  // before the lock is let go.
  _logging = OnLog().Subscribe([file = LogFile()](const LogEntry& entry) {
    // Indexed by the level's number, from 0 for "I" to 3 for "X". Another level needs its letter
    // here.
    constexpr std::string_view kLevels = "IWEX";
    // On the stack, as the library logs in frames that otherwise allocate nothing.
    fmt::memory_buffer line;
    fmt::format_to(fmt::appender(line), "{} {}\n", kLevels[static_cast<int>(entry.Level)], entry.Message);
    AppendToFile(file, {line.data(), line.size()});
  });
}

// A folder that does not exist is no error. The keys, the logs and the studio's records lie
// outside it and stay.
void Installation::WipePhone() const {
  std::filesystem::remove_all(PhoneFolder());
}

kit::Settings Installation::Keys() const {
  // Takes the names of two stored keys. Each password used here also goes into the settings
  // unscrambled, beside what it has scrambled.
  const auto scrambled = [this](const char* key, const char* password) {
    return kit::CryptUtil::EncryptXor(_keys[key].AsString(), _keys[password].AsString());
  };
  kit::Settings settings;
  settings.ScramblerPassword = _keys["scrambler"].AsString();
  settings.ScrambledDistroKey = scrambled("distro", "scrambler");
  settings.ScrambledIvText = scrambled("iv", "scrambler");
  settings.ProjectKey = _keys["project"].AsString();
  settings.RealNameCacheKeyMask = _keys["realNameMask"].AsString();
  settings.ScrambledRealNameCacheKey = scrambled("realName", "realNameMask");
  settings.WebViewMessageKey = _keys["webView"].AsString();
  return settings;
}

void Installation::PackageConfiguration() {
  const auto plain = json::Parse(Resources::Read("Launcher/distro.json").value());
  kit::SdkConfigManager::SaveConfig(plain, kit::SdkConfigManager::GameConfigPath());
}

}  // namespace quillmoor::launcher
