/*
 * Describes the consent document and the client that fetches it. A reply is read through the
 * JsonFields overloads, which tie JSON names to members, so a new member needs an entry there to
 * be filled.
 */
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "quillmoor/services/api/service_client.h"

namespace quillmoor::services {

struct Agreement {
  std::optional<std::string> Name;
  std::optional<std::string> Url;
  bool IsAuthorized = false;
};
constexpr auto JsonFields(Tag<Agreement>) {
  // A bool has no state for null, so this field is marked NotNull, while the optionals can hold a
  // missing text.
  return Fields(Field("name", &Agreement::Name), Field("url", &Agreement::Url),
                Field("isAuthorized", &Agreement::IsAuthorized).NotNull());
}

// The consent document.
struct AgreementInfo {
  std::optional<std::string> Id;
  std::optional<std::string> GameVersion;
  std::optional<std::vector<Agreement>> Agreements;
  // The consent window's texts.
  json::Value ModalConfig;
};
constexpr auto JsonFields(Tag<AgreementInfo>) {
  // ModalConfig stays a plain JSON value, so its texts may take any shape without making the
  // document unreadable.
  return Fields(Field("id", &AgreementInfo::Id), Field("gameVersion", &AgreementInfo::GameVersion),
                Field("agreements", &AgreementInfo::Agreements), Field("modalConfig", &AgreementInfo::ModalConfig));
}

// Fetches the consent document. Any thread may call it.
class AgreementClient : public ServiceClient {
 public:
  AgreementClient(std::string baseUrl, std::shared_ptr<net::HttpClient> httpClient);

  Task<AgreementInfo> AgreementsGetAsync(std::stop_token stop = {}) const;
  Task<AgreementInfo> AgreementsPostAsync(std::stop_token stop = {}) const;
};

}  // namespace quillmoor::services
