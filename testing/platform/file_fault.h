#pragma once

#include "quillmoor/platform/base/error.h"
#include "quillmoor/platform/base/files.h"

namespace quillmoor::test {

// While the subscription lives, the step fails with an Io error for every path that ends in `pathEnding`.
inline Subscription FailFileStep(FileStep failing, std::string pathEnding = "") {
  return BeforeFileStep().Subscribe([=](FileStep step, const std::filesystem::path& path) {
    if (step == failing && path.native().ends_with(pathEnding)) throw Error(ErrorKind::Io, "The disk failed.");
  });
}

}  // namespace quillmoor::test
