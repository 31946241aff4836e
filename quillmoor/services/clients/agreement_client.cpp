/*
 * Requests the consent document from a single path, by GET or by POST without a body. The base
 * client does the sending and reading, and names the result type with this namespace when a reply
 * cannot be read.
 */
#include "quillmoor/services/clients/agreement_client.h"

namespace quillmoor::services {

AgreementClient::AgreementClient(std::string baseUrl, std::shared_ptr<net::HttpClient> httpClient)
    : ServiceClient(std::move(baseUrl), std::move(httpClient), {.Namespace = "Quillmoor.Agreement.V1"}) {}

Task<AgreementInfo> AgreementClient::AgreementsGetAsync(std::stop_token stop) const {
  return Get<AgreementInfo>("/Agreement/Agreements", stop);
}

Task<AgreementInfo> AgreementClient::AgreementsPostAsync(std::stop_token stop) const {
  return Post<AgreementInfo>("/Agreement/Agreements", stop);
}

}  // namespace quillmoor::services
