#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>

#include "quillmoor/platform/json/fields.h"
#include "quillmoor/platform/json/value.h"

// Reads and writes records (see fields.h), and anything else that can be a record's member. Any thread may call these.
// Text that is not JSON throws JsonSyntax; JSON that does not fit, or a record that breaks its own rules when written,
// throws JsonMisfit. Neither quotes a value from the input, which may hold a token.

namespace quillmoor::json {

template <class T>
std::string Write(const T& value, const Settings& settings = {}) {
  Writer writer(settings);
  WriteTo(writer, value);
  return writer.Finish();
}

template <class T>
std::string WriteIndented(const T& value) {
  return Write(value, {.Indented = true});
}

template <class T>
T Read(const Node& node) {
  T value{};
  ReadInto(node, value);
  return value;
}

// The text must hold one value and nothing else. Blank text reads like null, so `Read<std::optional<T>>` gives nothing
// for both, and `Read<T>` an empty record.
template <class T>
T Read(std::string_view text, const Settings& settings = {}) {
  return Read<T>(Document(text, Document::Extent::WholeText, settings).Root());
}

// Reads the first value of a body and does not look at what follows. Absent for blank text and for null.
template <class T>
std::optional<T> ReadFirst(std::string_view text, const Settings& settings = {}) {
  return Read<std::optional<T>>(Document(text, Document::Extent::FirstValue, settings).Root());
}

template <class T>
Value ToValue(const T& value) {
  return Parse(Write(value));
}

template <class T>
T FromValue(const Value& value) {
  return Read<T>(value.ToString());
}

// A type's own name for error texts, without its namespaces: "Attachment".
std::string TypeName(const std::type_info& type);

template <class T>
std::string TypeName() {
  return TypeName(typeid(T));
}

}  // namespace quillmoor::json
