#include "quillmoor/realname/cache/real_name_cache_manager.h"

#include "quillmoor/kit/settings.h"
#include "quillmoor/kit/storage/crypt_util.h"
#include "quillmoor/kit/storage/file_util.h"
#include "quillmoor/kit/storage/json_util.h"
#include "quillmoor/platform/base/app_static.h"
#include "quillmoor/platform/base/files.h"
#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/base/numbers.h"

namespace quillmoor::realname {
namespace {

// What the log calls each kind of file.
constexpr std::string_view kRealName = "RealNameCacheData";
constexpr std::string_view kAntiAddiction = "AntiAddictionCacheData";
constexpr std::string_view kCalendar = "NetHolidayConfigCache";

AppStatic<RealNameCacheManager> instance;

// Made for each use, so that it does not stay in memory.
std::string secretKey() {
  const auto settings = kit::Settings::Current();
  return kit::CryptUtil::DecryptXor(settings->ScrambledRealNameCacheKey, settings->RealNameCacheKeyMask);
}

std::string ReadEncrypted(const std::string& path) {
  return kit::CryptUtil::DecryptDES(kit::FileUtil::ReadFile(path), secretKey());
}

template <class Record>
std::optional<Record> Load(std::string_view kind, const std::string& path, std::string (*read)(const std::string&)) {
  if (!kit::FileUtil::Exists(path)) {
    LogInfo("{} file not exist", kind);
    return std::nullopt;
  }
  try {
    return kit::JsonUtil::ParseStoredJson<Record>(read(path));
  } catch (const std::exception& error) {
    LogError("Load{} error: {}", kind, Describe(error));
    return std::nullopt;
  }
}

template <class Item>
std::optional<Item> ItemOf(std::string_view kind, const std::optional<CacheDataDict<Item>>& dict,
                           const std::string& uid) {
  if (!dict || !dict->Datas.contains(uid)) return std::nullopt;
  const auto& item = dict->Datas.at(uid);
  if (!item) LogError("{}Item is null, but uid key exist in cache data", kind);
  return item;
}

void CreateFolderOf(const std::string& path) {
  CreateFolders(std::filesystem::path(path).parent_path());
}

template <class Item>
void Save(std::optional<CacheDataDict<Item>> dict, const Item& item, const std::string& path) {
  if (!dict) dict.emplace();
  dict->Datas[item.Uid] = item;
  CreateFolderOf(path);
  kit::JsonUtil::SaveJsonWithCrypt(*dict, path, secretKey());
}

}  // namespace

bool IsCompatibleCacheVersion(const std::optional<std::string>& version) {
  const auto number = TryParseInteger<int>(version.value_or(""));
  return number && *number <= kCacheVersion;
}

RealNameCacheManager& RealNameCacheManager::Instance() {
  return *instance;
}

std::string RealNameCacheManager::PathOf(std::string_view folder, std::string_view file) {
  return std::filesystem::path(kit::FileUtil::InternalPersistentPath()) / folder / file;
}

std::optional<RealNameCacheDataDict> RealNameCacheManager::LoadRealNameCacheData(const std::string& path) const {
  return Load<RealNameCacheDataDict>(kRealName, path, ReadEncrypted);
}

std::optional<RealNameCacheDataItem> RealNameCacheManager::LoadRealNameCacheDataByUid(const std::string& uid,
                                                                                      const std::string& path) const {
  return ItemOf(kRealName, LoadRealNameCacheData(path), uid);
}

void RealNameCacheManager::SaveRealNameCacheData(const RealNameCacheDataItem& item, const std::string& path) const {
  Save(LoadRealNameCacheData(path), item, path);
  LogInfo("SaveRealNameCacheData success");
}

std::optional<AntiAddictionCacheDataDict> RealNameCacheManager::LoadAntiAddictionCacheData(
    const std::string& path) const {
  return Load<AntiAddictionCacheDataDict>(kAntiAddiction, path, ReadEncrypted);
}

std::optional<AntiAddictionCacheDataItem> RealNameCacheManager::LoadAntiAddictionCacheDataByUid(
    const std::string& uid, const std::string& path) const {
  return ItemOf(kAntiAddiction, LoadAntiAddictionCacheData(path), uid);
}

void RealNameCacheManager::SaveAntiAddictionCacheData(const AntiAddictionCacheDataItem& item,
                                                      const std::string& path) const {
  Save(LoadAntiAddictionCacheData(path), item, path);
  LogInfo("[MT]SaveAntiAddictionCacheData success");
}

std::optional<VacationAndWorkdayConfig> RealNameCacheManager::LoadNetHolidayConfigCache(const std::string& path) const {
  return Load<VacationAndWorkdayConfig>(kCalendar, path, kit::FileUtil::ReadFile);
}

void RealNameCacheManager::SaveNetHolidayConfigCache(const std::string& path,
                                                     const std::optional<VacationAndWorkdayConfig>& calendar) const {
  CreateFolderOf(path);
  if (calendar) ReplaceFile(path, json::WriteStored(*calendar));
}

}  // namespace quillmoor::realname
