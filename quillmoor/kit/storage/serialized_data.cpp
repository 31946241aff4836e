/*
 * Derives a record type's save path and shields loading from failures. The folder is asked for
 * once, in the constructor, and slot paths are built from the stored path. Load only logs a
 * failure, and its caller makes the new record.
 */
#include "quillmoor/kit/storage/serialized_data.h"

#include "quillmoor/kit/storage/file_util.h"
#include "quillmoor/platform/base/error.h"
#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/base/text.h"
#include "quillmoor/platform/engine/component.h"

namespace quillmoor::kit::detail {

SaveFile::SaveFile(const std::type_info& type)
    : _type(type),
      _path(fmt::format("{}/{}.data", FileUtil::InternalPersistentPath(),
                        ToLower(ReplaceAll(FullClassName(type), "::", ".")))) {}

std::string SaveFile::GetPath(int index) const {
  auto path = _path;
  // The class name brings dots of its own, so the number goes before the last one: game.save.data
  // becomes game.save3.data.
  if (index >= 0) path.insert(path.rfind('.'), std::to_string(index));
  LogInfo(path);
  return path;
}

void SaveFile::Load(int index, const std::function<bool(const std::string& path)>& read) const {
  try {
    if (read(GetPath(index))) return;
  } catch (const std::exception& error) {
    LogError(Describe(error));
  }
  LogError("Load Data {} Fail, Create New. ", ClassName(_type));
}

}  // namespace quillmoor::kit::detail
