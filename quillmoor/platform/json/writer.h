#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "quillmoor/platform/base/enum_names.h"
#include "quillmoor/platform/json/settings.h"
#include "quillmoor/platform/json/value.h"

namespace quillmoor::json {

// Writes JSON text token by token, leaving non-ASCII text unescaped. Only a type with its own `WriteJson` meets it.
// It belongs to one thread.
class Writer {
 public:
  explicit Writer(const Settings& settings = {}) : _settings(settings) {}

  void Null();
  void Bool(bool flag);
  void Integer(std::int64_t number);
  void Unsigned(std::uint64_t number);
  // As `Integer`, unless the settings ask for text.
  void Int64(std::int64_t number);
  // The shortest form that reads back the same, with ".0" on a whole number. What is not finite becomes a string.
  void Double(double number);
  void Float(float number);
  void String(std::string_view text);
  // By name when the type or the field being written asks for it and the value has one; otherwise the number.
  void Enum(std::int64_t value, EnumMembers members, bool typeIsByName);
  void Tree(const Value& value);

  void BeginArray();
  void EndArray();
  void BeginObject();
  void Key(std::string_view name);
  void Members(const Object& members);
  void EndObject();

  bool WritesNulls() const { return _settings.WriteNulls; }
  void SetFieldIsByName(bool isByName) { _fieldIsByName = isByName; }
  bool FieldIsByName() const { return _fieldIsByName; }

  std::string Finish() { return std::move(_text); }

 private:
  void Raw(std::string_view token);
  void BeginValue();
  void Open(char bracket);
  void Close(char bracket);
  void NewLine();
  void Quote(std::string_view text);
  template <class F>
  void Floating(F number);

  Settings _settings;
  std::string _text;
  int _depth = 0;
  bool _isFirst = true;
  bool _afterKey = false;
  bool _fieldIsByName = false;
};

}  // namespace quillmoor::json
