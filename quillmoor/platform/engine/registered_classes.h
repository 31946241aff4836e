#pragma once

#include <string>
#include <vector>

namespace quillmoor {

// The names that ComponentClasses knows, in alphabetical order. Main thread only.
std::vector<std::string> RegisteredClassNames();

}  // namespace quillmoor
