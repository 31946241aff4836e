#include "quillmoor/accounts/sdk/util/frequent_check_util.h"

#include <map>

#include "quillmoor/platform/async/timers.h"
#include "quillmoor/platform/base/app_static.h"
#include "quillmoor/platform/base/error.h"
#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/base/text.h"
#include "quillmoor/services/facades/data_helper.h"

namespace quillmoor::accounts {
namespace {

using Times = std::vector<DateTime>;

struct Limit {
  FrequentCheckUtil::FrequentCheckConfig Config;
  float NextFreeze = 0;
};

struct Tags {
  std::map<std::string, Limit> Limits;
  std::map<std::string, Times> Presses;
  std::map<std::string, DateTime> UnfreezeTimes;
};

AppStatic<Tags> tags;

Limit& LimitOf(const std::string& tag) {
  const auto limit = tags->Limits.find(tag);
  if (limit == tags->Limits.end()) throw Error(ErrorKind::NotFound, "The click limiter does not know the tag " + tag);
  return limit->second;
}

template <class T, class F>
auto MapEach(const std::vector<T>& items, F change) {
  std::vector<std::invoke_result_t<F&, const T&>> changed;
  for (const auto& item : items) changed.push_back(std::invoke(change, item));
  return changed;
}

std::string KeyOf(const std::string& tag) {
  return "FrequentCheckCache_" + tag;
}

Times Load(const std::string& tag) {
  LogInfo("{} cache is {}", tag, services::DataHelper::Instance().GetString(KeyOf(tag), ""));
  try {
    return services::DataHelper::Instance().GetObject<Times>(KeyOf(tag)).value_or(Times());
  } catch (const Error&) {
    return {};
  }
}

// The press counts even when the disk is full.
void Store(const std::string& tag, const Times& presses) {
  LogFailureOf([&] { services::DataHelper::Instance().SetObject(KeyOf(tag), presses); });
}

}  // namespace

void FrequentCheckUtil::FreshFreezeTime(const std::string& tag, const FrequentCheckConfig& config) {
  tags->Limits[tag] = {config, config.FreezeTime};
}

FrequentCheckUtil::Verdict FrequentCheckUtil::CheckFrequent(const std::string& tag) {
  const auto now = DateTime::Now();
  auto& presses = AddDateCache(tag, now);
  const auto& config = LimitOf(tag).Config;
  if (std::ssize(presses) > 2 * config.CacheCount) presses = TakeLast(presses, config.CacheCount);

  const auto sizes =
      MapEach(Throttle(presses, config.ThrottleMillSeconds), [](const Times& each) { return std::ssize(each); });
  LogInfo("{} throttleData is {}", tag, Join(MapEach(sizes, [](auto size) { return std::to_string(size); }), " "));
  const bool frozen = std::ranges::max(sizes) > config.CheckLockCount;
  if (frozen) {
    presses = TakeLast(presses, config.CheckLockCount);
    LogInfo("{} saveData is {}", tag, Join(MapEach(presses, &DateTime::ToString), " "));
  }
  Store(tag, presses);

  const float freeze = GetFreezeTime(tag, frozen);
  tags->UnfreezeTimes[tag] = now + std::chrono::round<std::chrono::milliseconds>(FromSeconds(freeze));
  return {frozen, frozen ? freeze : 0};
}

float FrequentCheckUtil::GetFreezeTime(const std::string& tag, bool addFactorial) {
  auto& limit = LimitOf(tag);
  return std::exchange(limit.NextFreeze, limit.NextFreeze + (addFactorial ? limit.Config.Factorial : 0));
}

std::optional<DateTime> FrequentCheckUtil::GetUnFreezeTime(const std::string& tag) {
  const auto time = tags->UnfreezeTimes.find(tag);
  return time != tags->UnfreezeTimes.end() ? std::optional(time->second) : std::nullopt;
}

Times& FrequentCheckUtil::GetDateCache(const std::string& tag) {
  if (!tags->Presses.contains(tag)) tags->Presses.emplace(tag, Load(tag));
  return tags->Presses.at(tag);
}

Times& FrequentCheckUtil::AddDateCache(const std::string& tag, DateTime dateTime) {
  auto& presses = GetDateCache(tag);
  presses.push_back(dateTime);
  LogInfo("clickData  {}, add value is-{}", Join(MapEach(presses, &DateTime::ToString), ","), dateTime.ToString());
  return presses;
}

std::vector<Times> FrequentCheckUtil::Throttle(const Times& dateTimes, int millisecond) {
  std::vector<Times> clusters(1);
  for (const auto& time : dateTimes) {
    const auto& current = clusters.back();
    if (!current.empty() && time - current.front() > std::chrono::milliseconds(millisecond)) clusters.emplace_back();
    clusters.back().push_back(time);
  }
  return clusters;
}

std::vector<std::vector<std::int64_t>> FrequentCheckUtil::Throttle(const std::vector<std::int64_t>& unixLongData,
                                                                   int millisecond) {
  const auto times = MapEach(unixLongData, [](auto seconds) { return Instant::FromUnixSeconds(seconds).UtcReading(); });
  return MapEach(Throttle(times, millisecond), [](const Times& cluster) {
    return MapEach(cluster, [](const DateTime& time) { return Instant(time, {}).ToUnixSeconds(); });
  });
}

}  // namespace quillmoor::accounts
