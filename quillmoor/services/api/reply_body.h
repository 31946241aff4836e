#pragma once

#include <string>

#include "quillmoor/platform/net/http_client.h"

namespace quillmoor::services {

// The rest of a reply, or an error of kind Io when that takes longer than `timeout`. The HTTP client's own time-out
// ends at the headers, and a phone that loses its network after them is never told so. Any thread may call it.
Task<std::string> ReadBody(net::HttpBody body, Duration timeout);

}  // namespace quillmoor::services
