#include "host/studio/questionnaire_service.h"

#include "quillmoor/platform/base/guid.h"

namespace quillmoor::host {
namespace {

constexpr int kNotFound = 2;

}  // namespace

QuestionnaireService::QuestionnaireService(StudioServer& server, const AccountService& accounts)
    : _accessToken(Guid::Random().ToString()) {
  server.Post("/Questionnaire/GetByUrl",
              [this](const StudioRequest& request) { return Find(request.Json()["url"].Text()); });
  server.Post("/Questionnaire/AnswerStatus",
              accounts.ForUser([this](std::int64_t userId, const StudioRequest& request) {
                return AnswerStatus(request.Json()["url"].Text(), userId);
              }));
  server.Get("/AccessToken/Get", [this](const StudioRequest&) { return StudioReply::Json(_accessToken.Get()); });
  server.Route("PUT", "/AccessToken/Refresh", [this](const StudioRequest&) {
    _accessToken.Set(Guid::Random().ToString());
    return StudioReply{};
  });
}

void QuestionnaireService::Publish(const std::string& pageUrl, const std::string& questionnaireUrl) {
  const Lock lock(_mutex);
  _questionnaires[pageUrl] = questionnaireUrl;
}

void QuestionnaireService::MarkAnswered(const std::string& pageUrl, std::int64_t userId) {
  const Lock lock(_mutex);
  _answers.emplace(pageUrl, userId);
}

StudioReply QuestionnaireService::Find(const std::string& pageUrl) {
  const Lock lock(_mutex);
  if (!_questionnaires.contains(pageUrl)) return StudioReply::ServiceError(kNotFound, "no such questionnaire");
  return StudioReply::Json(json::Object{{"url", _questionnaires.at(pageUrl)}});
}

StudioReply QuestionnaireService::AnswerStatus(const std::string& pageUrl, std::int64_t userId) {
  const Lock lock(_mutex);
  return StudioReply::Json(json::Object{{"answered", _answers.contains({pageUrl, userId})}});
}

}  // namespace quillmoor::host
