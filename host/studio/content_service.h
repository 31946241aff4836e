#pragma once

#include <chrono>

#include "host/studio/studio_server.h"
#include "quillmoor/platform/base/mutex.h"

namespace quillmoor::host {

// What the studio publishes to every player, logged in or not: the time, the remote configuration, announcements, the
// consent document, the distro's setting and the holiday calendar. Any thread may change it, and the next request sees
// the change.
class ContentService {
 public:
  explicit ContentService(StudioServer& server);

  // How far the server's clock is ahead of the device's.
  Guarded<std::chrono::milliseconds> ClockLead;

  // The game's own document, which travels as a text inside the reply.
  Guarded<json::Value> Configuration{json::Object{}};

  // These are sent as they stand.
  Guarded<json::Value> Announcements{json::Array{}};
  Guarded<json::Value> Agreements{json::Object{{"id", "1"}, {"agreements", json::Array{}}}};
  Guarded<json::Value> DistroSetting{json::Object{{"allowLogin", true}, {"allowNewPlayer", true}}};

  // The calendar file's text, at first China's National Day vacation of 2025. A request that names its MD5 gets a 304.
  Guarded<std::string> HolidayCalendar{
      R"({"VacationDays":[{"Item1":1759248000,"Item2":8}],"WorkingDays":[1758988800,1760112000]})"};
};

}  // namespace quillmoor::host
