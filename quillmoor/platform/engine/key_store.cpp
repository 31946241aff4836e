/*
 * Turns secrets into storable text and back. Protect seals with the installed store, encodes the
 * bytes as Base64 and puts a mark in front, by which Unprotect tells sealed values from plain
 * ones. Unless Install sets another store, the key comes from a file, which is read or made at
 * first use and then kept in memory.
 */
#include "quillmoor/platform/engine/key_store.h"

#include "quillmoor/platform/base/app_static.h"
#include "quillmoor/platform/base/encoding.h"
#include "quillmoor/platform/base/error.h"
#include "quillmoor/platform/base/files.h"
#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/base/mutex.h"
#include "quillmoor/platform/base/random.h"
#include "quillmoor/platform/crypto/ciphers.h"
#include "quillmoor/platform/engine/app.h"

namespace quillmoor {
namespace {

constexpr std::string_view kProtectedMark = "protected:1:";
constexpr std::size_t kKeySize = 32;

class FileKeyStore final : public KeyStore {
 public:
  std::string Seal(std::string_view plain) override { return crypto::SealAesGcm(plain, Key()); }
  std::string Open(std::string_view sealed) override { return crypto::OpenAesGcm(sealed, Key()); }

 private:
  std::string Key() {
    // Held while loading too, so that two first callers cannot make two different keys.
    const Lock lock(_mutex);
    if (_key.empty()) _key = LoadOrMakeKey();
    return _key;
  }

  static std::string LoadOrMakeKey() {
    const std::filesystem::path folder = App::PersistentDataPath();
    if (folder.empty()) throw Error(ErrorKind::InvalidOperation, "The key store needs a running engine.");
    const auto file = folder / "key_store";
    auto key = FileExists(file) ? ReadFileBytes(file) : std::string();
    // A file of any other length is replaced by a new key, and values sealed under an earlier key
    // then no longer open.
    if (key.size() == kKeySize) return key;
    key = RandomBytes(kKeySize);
    CreateFolders(folder);
    // Stored before it is returned, so nothing is sealed under a key that has yet to be written.
    ReplaceFile(file, key);
    return key;
  }

  Mutex _mutex;
  std::string _key QM_GUARDED_BY(_mutex);
};

struct Installed {
  Guarded<std::shared_ptr<KeyStore>> Store{std::make_shared<FileKeyStore>()};
};

AppStatic<Installed> installed;

}  // namespace

void KeyStore::Install(std::shared_ptr<KeyStore> store) {
  installed->Store.Set(std::move(store));
}

std::string KeyStore::Protect(std::string_view secret) {
  return secret.empty() ? "" : std::string(kProtectedMark) + ToBase64(installed->Store.Get()->Seal(secret));
}

std::string KeyStore::Unprotect(std::string_view stored) {
  if (!stored.starts_with(kProtectedMark)) return std::string(stored);
  // Covers broken Base64 as well as a failed decryption.
  try {
    return installed->Store.Get()->Open(FromBase64(stored.substr(kProtectedMark.size())));
  } catch (const std::exception& error) {
    LogWarning("A protected value cannot be read: {}", error.what());
    return {};
  }
}

}  // namespace quillmoor
