#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "host/studio/account_service.h"

namespace quillmoor::host {

// Questionnaires by the address of their page, who has answered them, and the service's access token. Only the question
// whether one is answered needs a logged-in player. Any thread may call it.
class QuestionnaireService {
 public:
  // `accounts` must belong to the same server.
  QuestionnaireService(StudioServer& server, const AccountService& accounts);

  void Publish(const std::string& pageUrl, const std::string& questionnaireUrl);
  void MarkAnswered(const std::string& pageUrl, std::int64_t userId);

 private:
  StudioReply Find(const std::string& pageUrl);
  StudioReply AnswerStatus(const std::string& pageUrl, std::int64_t userId);

  Mutex _mutex;
  std::map<std::string, std::string> _questionnaires QM_GUARDED_BY(_mutex);
  std::set<std::pair<std::string, std::int64_t>> _answers QM_GUARDED_BY(_mutex);
  Guarded<std::string> _accessToken;
};

}  // namespace quillmoor::host
