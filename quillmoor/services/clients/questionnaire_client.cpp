/*
 * Sends the questionnaire and access-token calls through ServiceClient's HTTP helpers. Neither
 * client keeps state of its own, and both pass the same namespace, so they differ only in verbs
 * and paths.
 */
#include "quillmoor/services/clients/questionnaire_client.h"

namespace quillmoor::services {

QuestionnaireClient::QuestionnaireClient(std::string baseUrl, std::shared_ptr<net::HttpClient> httpClient)
    : ServiceClient(std::move(baseUrl), std::move(httpClient), {.Namespace = "Quillmoor.Questionnaire.V1"}) {}

// The request body carries the page's address; AnswerStatusAsync takes the same type, so one
// request object can serve both calls.
Task<QuestionnaireInfo> QuestionnaireClient::GetByUrlAsync(const QuestionnaireRequest& body,
                                                           std::stop_token stop) const {
  return Post<QuestionnaireInfo>("/Questionnaire/GetByUrl", body, stop);
}

Task<AnswerStatusReply> QuestionnaireClient::AnswerStatusAsync(const QuestionnaireRequest& body,
                                                               std::stop_token stop) const {
  return Post<AnswerStatusReply>("/Questionnaire/AnswerStatus", body, stop);
}

AccessTokenClient::AccessTokenClient(std::string baseUrl, std::shared_ptr<net::HttpClient> httpClient)
    : ServiceClient(std::move(baseUrl), std::move(httpClient), {.Namespace = "Quillmoor.Questionnaire.V1"}) {}

// A PUT without body or reply type: the caller learns that it finished, but has to call GetAsync
// for the token.
Task<> AccessTokenClient::RefreshAsync(std::stop_token stop) const {
  return Put("/AccessToken/Refresh", stop);
}

Task<std::string> AccessTokenClient::GetAsync(std::stop_token stop) const {
  return Get<std::string>("/AccessToken/Get", stop);
}

}  // namespace quillmoor::services
