/*
 * Creates a uniquely named folder under the system's temporary directory and removes it on
 * destruction, ignoring errors there because a destructor must not throw.
 */
#include "testing/platform/temp_folder.h"

#include <cstdlib>

#include "quillmoor/platform/base/error.h"

namespace quillmoor::test {

TempFolder::TempFolder() {
  // mkdtemp replaces the X's in place, so the name needs a writable buffer.
  auto name = (std::filesystem::temp_directory_path() / "quillmoor-XXXXXX").string();
  if (!mkdtemp(name.data())) throw Error(ErrorKind::Io, "Cannot create " + name);
  _path = name;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(_path, ignored);
}

}  // namespace quillmoor::test
