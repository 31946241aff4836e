// The body of a server's reply, read as one of the records that the library reads from its servers. The first byte
// picks the record; a byte past the table reads nothing, so that a row added at the end leaves the corpus as it was.

#include <array>
#include <vector>

#include "fuzz/harness.h"
#include "quillmoor/accounts/api/account_clients.h"
#include "quillmoor/im/api/chat_clients.h"
#include "quillmoor/im/api/message_records.h"
#include "quillmoor/mail/mail_client.h"
#include "quillmoor/realname/idcheck/idcheck_client.h"
#include "quillmoor/services/api/service_reply.h"
#include "quillmoor/services/clients/agreement_client.h"
#include "quillmoor/services/clients/announcement_client.h"
#include "quillmoor/services/clients/configurator_client.h"
#include "quillmoor/services/clients/gift_code_client.h"
#include "quillmoor/services/clients/questionnaire_client.h"
#include "quillmoor/services/clients/time_client.h"
#include "quillmoor/services/core/core_results.h"

namespace quillmoor::fuzz {
namespace {

using services::detail::ServiceReply;

// The JSON settings with which the client of a service reads its replies.
template <class Client>
const json::Settings& SettingsOf() {
  static const Client client("", nullptr);
  return client.JsonSerializerSettings();
}

template <class Record>
void RequireReadsBack(const Record& record, const json::Settings& settings) {
  const auto written = json::Write(record, settings);
  Require(json::Write(json::Read<Record>(written, settings), settings) == written,
          "a record reads back as it was written");
}

// As a service client reads the body of a reply: gunzipped when it says so, decoded by its byte-order mark.
template <class Record, class Client>
void Served(const std::string& body) {
  const auto& settings = SettingsOf<Client>();
  net::HttpResponseHead head;
  if (body.starts_with("\x1f\x8b")) head.Headers.Set("Content-Encoding", "gzip");
  std::optional<Record> record;
  if (Accepts([&] { record = ServiceReply(head, body, settings).Read<Record>("Fuzz"); })) {
    RequireReadsBack(*record, settings);
  }
}

// As text that arrives whole, where null or nothing is no record.
template <class Record>
void Plain(const std::string& text) {
  std::optional<Record> record;
  if (Accepts([&] { record = json::Read<std::optional<Record>>(text); }) && record) RequireReadsBack(*record, {});
}

using Accounts = accounts::UserAuthClient;
using Chat = im::ContactClient;

constexpr std::array kRecords = {
    // The accounts service.
    &Served<accounts::LoginReply, Accounts>,
    &Served<accounts::LogoutReply, Accounts>,
    &Served<accounts::InspectResult, Accounts>,
    &Served<accounts::UserProfile, Accounts>,
    &Served<accounts::GooglePlayProfile, Accounts>,
    &Served<accounts::AppleProfile, Accounts>,
    &Served<accounts::GetFusionAuthTokenReply, Accounts>,
    &Served<services::ErrorResponse, Accounts>,
    // The identity check.
    &Served<realname::ValidateResponse, realname::IdcheckClient>,
    &Served<realname::GetIdentityResponse, realname::IdcheckClient>,
    &Served<realname::GetPurchasedAmountResponse, realname::IdcheckClient>,
    &Served<realname::GetGameTimeResponse, realname::IdcheckClient>,
    &Served<realname::ValidateVNResponse, realname::IdcheckClient>,
    &Served<realname::GetIdentityVNResponse, realname::IdcheckClient>,
    // Mail. The replies to the other operations on several mails share these two field tables.
    &Served<mail::GetMailsResponse, mail::MailClient>,
    &Served<mail::ReadMailsResponse, mail::MailClient>,
    &Served<mail::TagMailsResponse, mail::MailClient>,
    // Chat, and the card that a message may carry.
    &Served<im::ContactList, Chat>,
    &Served<im::AddFriendResponse, Chat>,
    &Served<im::BatchContactRelationResponse, Chat>,
    &Served<im::FetchProfileResponse, Chat>,
    &Served<im::UpdateMasterStatusReponse, Chat>,
    &Served<im::AvailableAvatarsResponse, Chat>,
    &Served<im::ListGroupResponse, Chat>,
    &Served<im::FetchRecentMessagesResponse, Chat>,
    &Served<im::MetaLocalizations, Chat>,
    &Served<im::IMClientSettings, Chat>,
    &Plain<im::CustomMessage>,
    // The game services, and the error body that they all share.
    &Served<std::vector<services::AnnouncementOpenAPIModel>, services::AnnouncementClient>,
    &Served<services::ExchangeReply, services::GiftCodeClient>,
    &Served<services::QuestionnaireInfo, services::QuestionnaireClient>,
    &Served<services::AnswerStatusReply, services::QuestionnaireClient>,
    &Served<std::string, services::AccessTokenClient>,
    &Served<services::AgreementInfo, services::AgreementClient>,
    &Served<services::ConfigurationInfo, services::ConfiguratorClient>,
    &Served<services::UtcNowResponse, services::TimeClient>,
    &Served<services::ErrorResponse, services::TimeClient>,
    &Plain<services::DistroSetting>,
};

}  // namespace

void Run(const std::string& input) {
  if (input.empty() || static_cast<std::uint8_t>(input.front()) >= kRecords.size()) return;
  kRecords[static_cast<std::uint8_t>(input.front())](input.substr(1));
}

}  // namespace quillmoor::fuzz
