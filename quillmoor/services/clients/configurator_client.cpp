/*
 * Fetches the configuration record from a single path, by POST without a body or by GET. The
 * configuration inside stays text, so a caller has to parse it in a second step.
 */
#include "quillmoor/services/clients/configurator_client.h"

namespace quillmoor::services {

ConfiguratorClient::ConfiguratorClient(std::string baseUrl, std::shared_ptr<net::HttpClient> httpClient)
    : ServiceClient(std::move(baseUrl), std::move(httpClient), {.Namespace = "Quillmoor.Configurator.V1"}) {}

Task<ConfigurationInfo> ConfiguratorClient::ConfigurationsPostAsync(std::stop_token stop) const {
  return Post<ConfigurationInfo>("/Configurator/Configurations", stop);
}

Task<ConfigurationInfo> ConfiguratorClient::ConfigurationsGetAsync(std::stop_token stop) const {
  return Get<ConfigurationInfo>("/Configurator/Configurations", stop);
}

}  // namespace quillmoor::services
