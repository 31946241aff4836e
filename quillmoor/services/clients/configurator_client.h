#pragma once

#include <optional>
#include <string>

#include "quillmoor/services/api/service_client.h"

namespace quillmoor::services {

struct ConfigurationInfo {
  std::optional<std::string> GameVersion;
  // A whole JSON document, as text.
  std::optional<std::string> Configurations;
};
constexpr auto JsonFields(Tag<ConfigurationInfo>) {
  return Fields(Field("gameVersion", &ConfigurationInfo::GameVersion),
                Field("configurations", &ConfigurationInfo::Configurations));
}

// Fetches the game's remote configuration. Any thread may call it.
class ConfiguratorClient : public ServiceClient {
 public:
  ConfiguratorClient(std::string baseUrl, std::shared_ptr<net::HttpClient> httpClient);

  Task<ConfigurationInfo> ConfigurationsPostAsync(std::stop_token stop = {}) const;
  Task<ConfigurationInfo> ConfigurationsGetAsync(std::stop_token stop = {}) const;
};

}  // namespace quillmoor::services
