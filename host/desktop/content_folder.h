#pragma once

#include <string>

namespace quillmoor::host {

// The content/ folder of the source tree that the running program was built in.
std::string ContentFolder();

}  // namespace quillmoor::host
