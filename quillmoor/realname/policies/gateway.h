#pragma once

#include <string>

namespace quillmoor::realname {

class IdcheckClient;

enum class Region { ChinaMainland, Vietnam };

// The ending of the client's base URL tells the kind of gateway (external, internal or test), and the base URL becomes
// the region's endpoint of that kind; an unknown ending stays. A `url` that is not empty wins in every case. Any thread
// may call it.
void SwitchGateway(IdcheckClient& client, Region region, const std::string& url);

}  // namespace quillmoor::realname
