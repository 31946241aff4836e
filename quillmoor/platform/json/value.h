#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

// A plain JSON tree, for documents that have no record. Members keep their order and numbers their spelling, so what
// was parsed is written back unchanged. These are ordinary values: threads may share one as long as none changes it.
//
//   const json::Value reply = json::Object{{"id", 7}, {"tags", json::Array{"a", "b"}}};
//   reply["tags"][1].AsString();
//   reply.ToString();

namespace quillmoor::json {

class Value;
using Array = std::vector<Value>;

enum class Kind : std::uint8_t { Null, Bool, Number, String, Array, Object };

// Members in the order they were first set. Keys are unique and compared exactly.
class Object {
 public:
  using Member = std::pair<std::string, Value>;

  Object();
  Object(std::initializer_list<Member> members);
  // Of members with one key, the first gives the place and the last the value.
  static Object FromMembers(std::vector<Member> members);
  Object(const Object&);
  Object(Object&&) noexcept;
  Object& operator=(const Object&);
  Object& operator=(Object&&) noexcept;
  ~Object();

  const Value* Find(std::string_view key) const;
  Value* Find(std::string_view key);
  bool Contains(std::string_view key) const { return Find(key) != nullptr; }
  // Null when there is no such member.
  const Value& operator[](std::string_view key) const;

  Value& Set(std::string_view key, Value value);

  std::size_t Size() const;
  bool Empty() const { return Size() == 0; }
  const Member* begin() const;
  const Member* end() const;

  // The order of the members does not count.
  bool operator==(const Object& other) const;

 private:
  std::vector<Member> _members;
};

class Value {
 public:
  Value();
  Value(std::nullptr_t);
  template <std::same_as<bool> B>
  Value(B flag) : Value(Flag{flag}) {}
  template <std::integral I>
    requires(!std::same_as<I, bool>)
  Value(I number) : Value(FromNumberText(std::to_string(number))) {}
  Value(double number);
  Value(const char* text);
  Value(std::string_view text);
  Value(std::string text);
  Value(Array items);
  Value(Object members);
  template <class T>
  Value(const std::optional<T>& value) : Value(value ? Value(*value) : Value()) {}
  // `text` must be a JSON number.
  static Value FromNumberText(std::string text);

  Value(const Value&);
  Value(Value&&) noexcept;
  Value& operator=(const Value&);
  Value& operator=(Value&&) noexcept;
  ~Value();

  json::Kind Kind() const { return static_cast<json::Kind>(_data.index()); }
  bool IsNull() const { return Kind() == Kind::Null; }
  bool IsNumber() const { return Kind() == Kind::Number; }
  bool IsString() const { return Kind() == Kind::String; }
  bool IsArray() const { return Kind() == Kind::Array; }
  bool IsObject() const { return Kind() == Kind::Object; }

  // These convert nothing: they throw JsonMisfit when the value is of another kind.
  bool AsBool() const;
  std::int64_t AsInt64() const;
  const std::string& AsString() const;
  const Array& AsArray() const;
  Array& AsArray();
  const Object& AsObject() const;
  Object& AsObject();

  // A string's content, the empty text for null, and the compact JSON of anything else.
  std::string Text() const;

  // Null when this is no object or lacks the member, so that look-ups can be chained.
  const Value& operator[](std::string_view key) const;
  const Value* Find(std::string_view key) const;
  // Null when this is no array or too short.
  const Value& operator[](std::size_t index) const;
  // The number of items or members; 0 for anything else.
  std::size_t Size() const;

  // A null value first becomes an empty object or array.
  Value& Set(std::string_view key, Value value);
  Value& Append(Value item);

  std::string ToString() const;
  std::string ToIndentedString() const;

  bool operator==(const Value& other) const;

 private:
  struct Flag {
    bool IsSet;
    bool operator==(const Flag&) const = default;
  };
  struct Number {
    std::string Text;
    bool operator==(const Number& other) const;
  };
  explicit Value(Flag flag);

  std::variant<std::monostate, Flag, Number, std::string, Array, Object> _data;
};

// The text must be exactly one JSON value, after an optional byte-order mark. Throws JsonSyntax.
Value Parse(std::string_view text);
std::optional<Value> TryParse(std::string_view text);

// Lets test frameworks show a value.
std::ostream& operator<<(std::ostream& out, const Value& value);

}  // namespace quillmoor::json
