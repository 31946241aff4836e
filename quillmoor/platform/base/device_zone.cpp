#include <algorithm>
#include <memory>

#include <fmt/core.h>
#include <unicode/simpletz.h>

#include "quillmoor/platform/base/app_static.h"
#include "quillmoor/platform/base/date_time.h"
#include "quillmoor/platform/base/error.h"
#include "quillmoor/platform/base/mutex.h"

// The operations of DeviceZone, which date_time.h declares.

namespace quillmoor {
namespace {

using namespace std::chrono_literals;
using Zone = std::unique_ptr<icu::TimeZone>;

// Null until it is first needed or chosen.
AppStatic<Guarded<Zone>> deviceZone;

}  // namespace

std::chrono::minutes DeviceZone::OffsetAt(Instant moment) {
  const auto offset = deviceZone->With([&](Zone& zone) {
    if (!zone) zone.reset(icu::TimeZone::createDefault());
    std::int32_t standard = 0;
    std::int32_t summer = 0;
    UErrorCode status = U_ZERO_ERROR;
    zone->getOffset(static_cast<UDate>(moment.ToUnixMilliseconds()), false, standard, summer, status);
    return std::chrono::milliseconds(standard + summer);
  });
  // A few places were further from UTC than any zone is now, before zones were agreed.
  return std::clamp<std::chrono::minutes>(std::chrono::round<std::chrono::minutes>(offset), -14h, 14h);
}

void DeviceZone::Set(std::string_view name) {
  Zone zone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(name)));
  if (*zone == icu::TimeZone::getUnknown()) throw Error(ErrorKind::NotFound, fmt::format("Unknown time zone {}", name));
  deviceZone->Set(std::move(zone));
}

void DeviceZone::Set(std::chrono::minutes fixedOffset) {
  deviceZone->Set(std::make_unique<icu::SimpleTimeZone>(static_cast<std::int32_t>(fixedOffset / 1ms), u"Fixed"));
}

}  // namespace quillmoor
