#pragma once

#include <string>

namespace quillmoor::net {

// A status as logs and error texts name it: "NotFound" for 404, and its number when it has no name. Any thread may call
// it.
std::string NameOfStatus(int status);

}  // namespace quillmoor::net
