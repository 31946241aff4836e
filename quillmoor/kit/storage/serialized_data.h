#pragma once

#include <functional>
#include <optional>
#include <string>
#include <typeinfo>

#include "quillmoor/kit/storage/json_util.h"
#include "quillmoor/platform/base/app_static.h"

namespace quillmoor::kit {
namespace detail {

// The part of SerializedData that does not depend on the record.
class SaveFile {
 public:
  explicit SaveFile(const std::type_info& type);

  const std::string& Path() const { return _path; }
  std::string GetPath(int index) const;

  // Logs why, when `read` throws or finds no record.
  void Load(int index, const std::function<bool(const std::string& path)>& read) const;

 private:
  const std::type_info& _type;
  std::string _path;
};

}  // namespace detail

// A JSON save file for each record type, in the internal files folder and named after the type. An index of 0 or more
// picks a numbered slot. For the main thread.
template <class T>
class SerializedData {
 public:
  static const std::string& Path() { return _state->File.Path(); }
  static std::string GetPath(int index) { return _state->File.GetPath(index); }
  static int currentIndex() { return _state->CurrentIndex; }

  // Loaded at first use.
  static T& data() {
    if (!_state->Data) Load(currentIndex());
    return *_state->Data;
  }

  // A slot that is missing or unreadable gives a new record, after an error line.
  static void Load(int index = -1) {
    _state->CurrentIndex = index;
    std::optional<T> stored;
    _state->File.Load(index,
                      [&](const std::string& path) { return (stored = JsonUtil::LoadJson<T>(path)).has_value(); });
    _state->Data = stored ? std::move(*stored) : T();
  }

  // A negative index means the current one.
  static void Save(int index = -1) { JsonUtil::SaveJson(data(), GetPath(index < 0 ? currentIndex() : index)); }

 private:
  struct State {
    detail::SaveFile File{typeid(T)};
    int CurrentIndex = -1;
    std::optional<T> Data;
  };
  static inline AppStatic<State> _state;
};

}  // namespace quillmoor::kit
