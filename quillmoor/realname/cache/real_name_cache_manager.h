#pragma once

#include "quillmoor/realname/cache/cache_records.h"

namespace quillmoor::realname {

// Reads and writes the encrypted per-user caches and the plain holiday calendar, each file whole. A load that fails is
// logged and gives nothing; a save that fails throws and leaves the file as it was. Main thread only.
class RealNameCacheManager {
 public:
  static RealNameCacheManager& Instance();

  // A file below the app's private folder.
  static std::string PathOf(std::string_view folder, std::string_view file);

  // A save puts the item in the place of its `Uid` and keeps the other users' items, if they can be read.
  std::optional<RealNameCacheDataDict> LoadRealNameCacheData(const std::string& path) const;
  std::optional<RealNameCacheDataItem> LoadRealNameCacheDataByUid(const std::string& uid,
                                                                  const std::string& path) const;
  void SaveRealNameCacheData(const RealNameCacheDataItem& item, const std::string& path) const;

  std::optional<AntiAddictionCacheDataDict> LoadAntiAddictionCacheData(const std::string& path) const;
  std::optional<AntiAddictionCacheDataItem> LoadAntiAddictionCacheDataByUid(const std::string& uid,
                                                                            const std::string& path) const;
  void SaveAntiAddictionCacheData(const AntiAddictionCacheDataItem& item, const std::string& path) const;

  std::optional<VacationAndWorkdayConfig> LoadNetHolidayConfigCache(const std::string& path) const;
  void SaveNetHolidayConfigCache(const std::string& path,
                                 const std::optional<VacationAndWorkdayConfig>& calendar) const;
};

}  // namespace quillmoor::realname
