#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "quillmoor/realname/common/real_name_records.h"

// What the cache files hold. Plain data. Times are Unix seconds of the server's clock.

namespace quillmoor::realname {

inline constexpr int kCacheVersion = 5;

// False for an item that a newer build wrote, or whose version is no number.
bool IsCompatibleCacheVersion(const std::optional<std::string>& version);

struct RealNameCacheDataItem {
  std::optional<std::string> IdCardNumber;
  std::optional<std::string> Version;
  std::optional<std::string> Tag;
  realname::DataFrom DataFrom = realname::DataFrom::Local;
  std::int64_t BirthDay = 0;
  std::optional<std::string> Name;
  std::string Uid;
  std::int64_t LastUpdateTime = 0;
  std::optional<std::string> Extra;
};
constexpr auto JsonFields(Tag<RealNameCacheDataItem>) {
  using T = RealNameCacheDataItem;
  return Fields(Field("IdCardNumber", &T::IdCardNumber), Field("Version", &T::Version), Field("Tag", &T::Tag),
                Field("DataFrom", &T::DataFrom), Field("BirthDay", &T::BirthDay), Field("Name", &T::Name),
                Field("Uid", &T::Uid), Field("LastUpdateTime", &T::LastUpdateTime), Field("Extra", &T::Extra));
}

// One period of play, known by its start.
struct AntiAddictionPlaytimeRecord {
  // How many of the `Playtime` seconds the service has been told of.
  std::int64_t HasReportedTimes = 0;
  std::int64_t StartUnix = 0;
  std::int64_t EndUnix = 0;
  std::int64_t Playtime = 0;
};
constexpr auto JsonFields(Tag<AntiAddictionPlaytimeRecord>) {
  using T = AntiAddictionPlaytimeRecord;
  return Fields(Field("HasReportedTimes", &T::HasReportedTimes), Field("StartUnix", &T::StartUnix),
                Field("EndUnix", &T::EndUnix), Field("Playtime", &T::Playtime));
}

struct AntiAddictionPurchaseRecord {
  std::int64_t PurchaseTime = 0;
  double PurchaseAmount = 0;
  std::optional<std::string> Extra;
};
constexpr auto JsonFields(Tag<AntiAddictionPurchaseRecord>) {
  using T = AntiAddictionPurchaseRecord;
  return Fields(Field("PurchaseTime", &T::PurchaseTime), Field("PurchaseAmount", &T::PurchaseAmount),
                Field("Extra", &T::Extra));
}

struct AntiAddictionCacheDataItem {
  std::optional<std::string> Version;
  std::optional<std::string> Tag;
  std::string Uid;
  // Yuan paid in the month in which `PurchaseMonthUnix` lies.
  double MonthPurchaseAmount = 0;
  std::int64_t PurchaseMonthUnix = 0;
  std::vector<AntiAddictionPlaytimeRecord> PlaytimeRecords;
  std::vector<AntiAddictionPurchaseRecord> PurchaseRecords;
};
constexpr auto JsonFields(Tag<AntiAddictionCacheDataItem>) {
  using T = AntiAddictionCacheDataItem;
  return Fields(Field("Version", &T::Version), Field("Tag", &T::Tag), Field("Uid", &T::Uid),
                Field("MonthPurchaseAmount", &T::MonthPurchaseAmount),
                Field("PurchaseMonthUnix", &T::PurchaseMonthUnix), Field("PlaytimeRecords", &T::PlaytimeRecords),
                Field("PurchaseRecords", &T::PurchaseRecords));
}

// The items of everybody who has logged in on this device, by user id.
template <class Item>
struct CacheDataDict {
  std::map<std::string, std::optional<Item>> Datas;
};
template <class Item>
constexpr auto JsonFields(Tag<CacheDataDict<Item>>) {
  return Fields(Field("Datas", &CacheDataDict<Item>::Datas));
}

using RealNameCacheDataDict = CacheDataDict<RealNameCacheDataItem>;
using AntiAddictionCacheDataDict = CacheDataDict<AntiAddictionCacheDataItem>;

struct Vacation {
  // The first day.
  std::int64_t dateTime = 0;
  std::uint16_t days = 0;
};
constexpr auto JsonFields(Tag<Vacation>) {
  return Fields(Field("Item1", &Vacation::dateTime), Field("Item2", &Vacation::days));
}

// China's official vacations and working days, as the content server publishes them. A null list makes the whole
// unreadable, so that half a calendar never replaces the cached one.
struct VacationAndWorkdayConfig {
  std::vector<Vacation> VacationDays;
  std::vector<std::int64_t> WorkingDays;
};
constexpr auto JsonFields(Tag<VacationAndWorkdayConfig>) {
  using T = VacationAndWorkdayConfig;
  return Fields(Field("VacationDays", &T::VacationDays).NotNull(), Field("WorkingDays", &T::WorkingDays).NotNull());
}

}  // namespace quillmoor::realname
