#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "quillmoor/platform/net/network.h"

// What network.h has set, as the HTTP client reads it.

namespace quillmoor::net {

struct Redirection {
  Endpoint From;
  Endpoint To;
};

struct NetworkSettings {
  // The latest first.
  std::vector<Redirection> Redirections;

  // As PEM. The list only grows.
  std::vector<std::string> TrustRoots;
  CertificateCheck WebCertificateCheck = nullptr;

  // The first redirection that matches. In network.cpp.
  std::optional<Endpoint> RedirectionOf(const Endpoint& wanted) const;
};

std::shared_ptr<const NetworkSettings> CurrentNetworkSettings();

}  // namespace quillmoor::net
