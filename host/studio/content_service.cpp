#include "host/studio/content_service.h"

#include "quillmoor/platform/base/date_time.h"
#include "quillmoor/platform/base/encoding.h"
#include "quillmoor/platform/base/text.h"
#include "quillmoor/platform/crypto/digest.h"

namespace quillmoor::host {
namespace {

StudioHandler Publish(const Guarded<json::Value>& document) {
  return [&document](const StudioRequest&) { return StudioReply::Json(document.Get()); };
}

StudioReply SendIfChanged(const std::string& file, const StudioRequest& request) {
  if (request.Header("If-None-Match") == ToUpperHex(crypto::Md5(file))) return {.Status = 304};
  const auto reply = StudioReply::Text(file, 200, "application/json");
  return Contains(request.Header("Accept-Encoding"), "gzip") ? reply.Gzipped() : reply;
}

}  // namespace

ContentService::ContentService(StudioServer& server) {
  server.Get("/Time/UtcNow", [this](const StudioRequest&) {
    const auto now = Instant::UtcNow() + ClockLead.Get();
    return StudioReply::Json(json::Object{{"time", std::to_string(now.ToUnixMilliseconds())}});
  });
  server.Get("/Announcement/Announcements", Publish(Announcements));
  server.Post("/Distro/Setting", Publish(DistroSetting));
  server.Get("/game/RealNameVacation/VacationAndWorkdayConfig.data",
             [this](const StudioRequest& request) { return SendIfChanged(HolidayCalendar.Get(), request); });
  for (const char* method : {"GET", "POST"}) {
    server.Route(method, "/Agreement/Agreements", Publish(Agreements));
    server.Route(method, "/Configurator/Configurations", [this](const StudioRequest& request) {
      return StudioReply::Json(json::Object{{"gameVersion", request.Header("x-game-version")},
                                            {"configurations", Configuration.Get().ToString()}});
    });
  }
}

}  // namespace quillmoor::host
