#pragma once

#include <optional>
#include <string>

#include "quillmoor/services/api/service_client.h"

namespace quillmoor::services {

struct QuestionnaireRequest {
  std::optional<std::string> Url;
};
constexpr auto JsonFields(Tag<QuestionnaireRequest>) {
  return Fields(Field("url", &QuestionnaireRequest::Url));
}

struct QuestionnaireInfo {
  std::optional<std::string> Url;
};
constexpr auto JsonFields(Tag<QuestionnaireInfo>) {
  return Fields(Field("url", &QuestionnaireInfo::Url));
}

struct AnswerStatusReply {
  bool Answered = false;
};
constexpr auto JsonFields(Tag<AnswerStatusReply>) {
  return Fields(Field("answered", &AnswerStatusReply::Answered).NotNull());
}

// Finds a page's questionnaire, and tells whether the player has answered it. Any thread may call it.
class QuestionnaireClient : public ServiceClient {
 public:
  QuestionnaireClient(std::string baseUrl, std::shared_ptr<net::HttpClient> httpClient);

  Task<QuestionnaireInfo> GetByUrlAsync(const QuestionnaireRequest& body, std::stop_token stop = {}) const;
  Task<AnswerStatusReply> AnswerStatusAsync(const QuestionnaireRequest& body, std::stop_token stop = {}) const;
};

// The questionnaire service's access token. Any thread may call it.
class AccessTokenClient : public ServiceClient {
 public:
  AccessTokenClient(std::string baseUrl, std::shared_ptr<net::HttpClient> httpClient);

  Task<> RefreshAsync(std::stop_token stop = {}) const;
  Task<std::string> GetAsync(std::stop_token stop = {}) const;
};

}  // namespace quillmoor::services
