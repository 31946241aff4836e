// The body of a server's reply, read as one of the records that the library reads from its servers. The first byte
// picks the record; a byte past the table reads nothing, so that a row added at the end leaves the corpus as it was.

#include <algorithm>
#include <array>
#include <vector>

#include "fuzz/harness.h"
#include "quillmoor/accounts/api/account_clients.h"
#include "quillmoor/im/api/chat_clients.h"
#include "quillmoor/im/api/message_records.h"
#include "quillmoor/mail/mail_client.h"
#include "quillmoor/realname/idcheck/idcheck_client.h"
#include "quillmoor/services/api/service_reply.h"
#include "quillmoor/services/clients/announcement_client.h"
#include "quillmoor/services/clients/configurator_client.h"
#include "quillmoor/services/clients/gift_code_client.h"
#include "quillmoor/services/clients/questionnaire_client.h"
#include "quillmoor/services/clients/time_client.h"
#include "quillmoor/services/consent/agreement_client.h"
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

using Reader = void (*)(const std::string&);

// The records that one client reads, in this order.
template <class Client, class... Records>
constexpr std::array<Reader, sizeof...(Records)> ServedBy() {
  return {&Served<Records, Client>...};
}

template <class... Records>
constexpr std::array<Reader, sizeof...(Records)> PlainText() {
  return {&Plain<Records>...};
}

template <std::size_t... Sizes>
constexpr auto Join(const std::array<Reader, Sizes>&... groups) {
  std::array<Reader, (Sizes + ...)> joined{};
  std::size_t next = 0;
  ((std::ranges::copy(groups, joined.begin() + next), next += groups.size()), ...);
  return joined;
}

constexpr auto kRecords = Join(
    // The accounts service.
    ServedBy<accounts::UserAuthClient, accounts::LoginReply, accounts::LogoutReply, accounts::InspectResult,
             accounts::UserProfile, accounts::GooglePlayProfile, accounts::AppleProfile,
             accounts::GetFusionAuthTokenReply, services::ErrorResponse>(),
    // The identity check.
    ServedBy<realname::IdcheckClient, realname::ValidateResponse, realname::GetIdentityResponse,
             realname::GetPurchasedAmountResponse, realname::GetGameTimeResponse, realname::ValidateVNResponse,
             realname::GetIdentityVNResponse>(),
    // Mail. The replies to the other operations on several mails share these two field tables.
    ServedBy<mail::MailClient, mail::GetMailsResponse, mail::ReadMailsResponse, mail::TagMailsResponse>(),
    // Chat, and the card that a message may carry.
    ServedBy<im::ContactClient, im::ContactList, im::AddFriendResponse, im::BatchContactRelationResponse,
             im::FetchProfileResponse, im::UpdateMasterStatusReponse, im::AvailableAvatarsResponse,
             im::ListGroupResponse, im::FetchRecentMessagesResponse, im::MetaLocalizations, im::IMClientSettings>(),
    PlainText<im::CustomMessage>(),
    // The game services, and the error body that they all share.
    ServedBy<services::AnnouncementClient, std::vector<services::AnnouncementOpenAPIModel>>(),
    ServedBy<services::GiftCodeClient, services::ExchangeReply>(),
    ServedBy<services::QuestionnaireClient, services::QuestionnaireInfo, services::AnswerStatusReply>(),
    ServedBy<services::AccessTokenClient, std::string>(),
    ServedBy<services::AgreementClient, services::AgreementInfo>(),
    ServedBy<services::ConfiguratorClient, services::ConfigurationInfo>(),
    ServedBy<services::TimeClient, services::UtcNowResponse, services::ErrorResponse>(),
    PlainText<services::DistroSetting>());

}  // namespace

void Run(const std::string& input) {
  if (input.empty() || static_cast<std::uint8_t>(input.front()) >= kRecords.size()) return;
  kRecords[static_cast<std::uint8_t>(input.front())](input.substr(1));
}

}  // namespace quillmoor::fuzz
