#pragma once

#include <string>

namespace quillmoor {

// Fit for keys. Any thread may call it.
std::string RandomBytes(std::size_t count);

}  // namespace quillmoor
