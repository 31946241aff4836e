/*
 * Keeps typed values in a map in memory and writes them out as one JSON object on Save. The map is
 * loaded from the file when the Store is built; after that, reads and edits touch just memory.
 * Setters and deletions pass through Store::Change, which marks the map as changed, and
 * Store::Save clears the mark once the file is replaced. One mutex guards both the map and the
 * mark.
 */
#include "quillmoor/platform/engine/preferences.h"

#include <bit>
#include <map>
#include <variant>

#include "quillmoor/platform/base/app_static.h"
#include "quillmoor/platform/base/error.h"
#include "quillmoor/platform/base/files.h"
#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/base/mutex.h"
#include "quillmoor/platform/engine/app.h"
#include "quillmoor/platform/json/value.h"

namespace quillmoor {
namespace {

using Entry = std::variant<std::int32_t, float, std::string>;
using Entries = std::map<std::string, Entry, std::less<>>;

// The file is a JSON object. A float is stored as its bits, since JSON cannot spell every one.
json::Value ToJson(const Entry& entry) {
  if (const auto* number = std::get_if<std::int32_t>(&entry)) return *number;
  if (const auto* text = std::get_if<std::string>(&entry)) return *text;
  // 1.0f has the bits 0x3F800000 and is written as {"floatBits": 1065353216}. The wrapping object
  // also tells a float from an integer on loading.
  return json::Object{{"floatBits", std::bit_cast<std::int32_t>(std::get<float>(entry))}};
}

Entry FromJson(const json::Value& value) {
  if (value.IsString()) return value.AsString();
  if (value.IsNumber()) return static_cast<std::int32_t>(value.AsInt64());
  return std::bit_cast<float>(static_cast<std::int32_t>(value["floatBits"].AsInt64()));
}

// A file that cannot be read is set aside, so that the next save does not destroy what might be rescued.
Entries Load(const std::string& path) {
  Entries entries;
  if (!FileExists(path)) return entries;
  try {
    const auto document = json::Parse(ReadFileBytes(path));
    // A value that throws ends the loop, but the entries converted before it are kept and
    // returned.
    for (const auto& [key, value] : document.AsObject()) entries.emplace(key, FromJson(value));
  } catch (const Error& error) {
    LogError("The preferences cannot be read: {}", error.what());
    LogFailureOf([&] { RenameFile(path, path + ".damaged"); });
  }
  return entries;
}

class Store {
 public:
  bool Has(std::string_view key) const {
    const Lock lock(_mutex);
    return _entries.contains(key);
  }

  template <class T>
  T Get(std::string_view key, T fallback) const {
    const Lock lock(_mutex);
    const auto found = _entries.find(key);
    // get_if gives null when the entry holds another type than T, so a missing key and a wrong
    // type both lead to the fallback.
    const auto* value = found == _entries.end() ? nullptr : std::get_if<T>(&found->second);
    return value ? *value : fallback;
  }

  template <class F>
  void Change(F edit) {
    const Lock lock(_mutex);
    edit(_entries);
    _changed = true;
  }

  // Holds the lock while writing, so that an older state never replaces a newer one.
  void Save() {
    const Lock lock(_mutex);
    // An empty path means there is no folder to write to, so the values stay in memory.
    if (!_changed || _path.empty()) return;
    std::vector<json::Object::Member> members;
    for (const auto& [key, entry] : _entries) members.emplace_back(key, ToJson(entry));
    CreateFolders(std::filesystem::path(_path).parent_path());
    ReplaceFile(_path, json::Value(json::Object::FromMembers(std::move(members))).ToIndentedString());
    _changed = false;
  }

 private:
  // Declared before _entries, since members are initialised in that order and Load needs the path.
  const std::string _path = Preferences::FilePath();
  mutable Mutex _mutex;
  Entries _entries QM_GUARDED_BY(_mutex) = Load(_path);
  bool _changed QM_GUARDED_BY(_mutex) = false;
};

AppStatic<Store> store;

void Set(std::string_view key, Entry entry) {
  // The new value brings its own type: SetFloat on a key that held an integer leaves a float, and
  // GetInt then gives its fallback.
  store->Change([&](Entries& entries) { entries.insert_or_assign(std::string(key), std::move(entry)); });
}

}  // namespace

bool Preferences::HasKey(std::string_view key) {
  return store->Has(key);
}

std::int32_t Preferences::GetInt(std::string_view key, std::int32_t fallback) {
  return store->Get(key, fallback);
}
float Preferences::GetFloat(std::string_view key, float fallback) {
  return store->Get(key, fallback);
}
std::string Preferences::GetString(std::string_view key, std::string fallback) {
  return store->Get(key, std::move(fallback));
}

void Preferences::SetInt(std::string_view key, std::int32_t value) {
  Set(key, value);
}
void Preferences::SetFloat(std::string_view key, float value) {
  Set(key, value);
}
void Preferences::SetString(std::string_view key, std::string value) {
  Set(key, std::move(value));
}

void Preferences::DeleteKey(std::string_view key) {
  // The key is copied to a string because map::erase takes other key types only from C++23 on. The
  // store counts as changed even when the key was absent.
  store->Change([key](Entries& entries) { entries.erase(std::string(key)); });
}

void Preferences::DeleteAll() {
  store->Change([](Entries& entries) { entries.clear(); });
}

void Preferences::Save() {
  LogFailureOf([] { store->Save(); });
}

std::string Preferences::FilePath() {
  const auto folder = App::PersistentDataPath();
  return folder.empty() ? folder : folder + "/preferences.json";
}

}  // namespace quillmoor
