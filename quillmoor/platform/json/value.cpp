/*
 * Implements the JSON tree as a variant. Text comes in through Parse, which reads it into a
 * Document and turns the root into a tree, and goes out through Write. Look-ups that find nothing
 * answer with one shared null, while the As methods throw on a value of another kind. Numbers stay
 * as their spelling and are converted only when read as an integer or compared.
 */
#include "quillmoor/platform/json/value.h"

#include <algorithm>
#include <ostream>
#include <unordered_map>

#include "quillmoor/platform/base/numbers.h"
#include "quillmoor/platform/json/json.h"
#include "quillmoor/platform/json/tape.h"

namespace quillmoor::json {
namespace {

const Value& OrNull(const Value* value) {
  // Never destroyed, so a reference to it still holds while other statics are torn down at exit.
  [[clang::no_destroy]] static const Value kNull;
  return value ? *value : kNull;
}

template <Kind kKind, class Data>
auto& Get(Data& data) {
  // The kind serves as the variant's index, so Kind and the alternatives of _data must keep the
  // same order.
  auto* content = std::get_if<static_cast<std::size_t>(kKind)>(&data);
  if (!content) throw detail::Misfit(detail::Expected(kKind));
  return *content;
}

bool IsIntegerSpelling(std::string_view number) {
  return number.find_first_of(".eE") == std::string_view::npos;
}

}  // namespace

// These are defined here because Value is still incomplete where the header declares Object, and
// the vector of members needs it whole.
Object::Object() = default;
Object::Object(std::initializer_list<Member> members) : Object(FromMembers(members)) {}
Object::Object(const Object&) = default;
Object::Object(Object&&) noexcept = default;
Object& Object::operator=(const Object&) = default;
Object& Object::operator=(Object&&) noexcept = default;
Object::~Object() = default;

Object Object::FromMembers(std::vector<Member> members) {
  Object object;
  // Reserved, so that the keys stay where the index points.
  object._members.reserve(members.size());
  std::unordered_map<std::string_view, Value*> index;
  for (auto& member : members) {
    // With a:1, b:2, a:3 the third member finds the first one's slot and overwrites it, which
    // leaves a:3, b:2.
    if (const auto earlier = index.find(member.first); earlier != index.end()) {
      *earlier->second = std::move(member.second);
    } else {
      // The index must view the stored key, not member.first, whose text has just been moved away.
      auto& [key, value] = object._members.emplace_back(std::move(member));
      index.emplace(key, &value);
    }
  }
  return object;
}

const Value* Object::Find(std::string_view key) const {
  const auto member = std::ranges::find(_members, key, &Member::first);
  return member != _members.end() ? &member->second : nullptr;
}

Value* Object::Find(std::string_view key) {
  return const_cast<Value*>(std::as_const(*this).Find(key));
}

const Value& Object::operator[](std::string_view key) const {
  return OrNull(Find(key));
}

// The reference returned holds until a later new key makes the vector grow and move its members.
Value& Object::Set(std::string_view key, Value value) {
  if (auto* existing = Find(key)) return *existing = std::move(value);
  return _members.emplace_back(key, std::move(value)).second;
}

std::size_t Object::Size() const {
  return _members.size();
}

const Object::Member* Object::begin() const {
  return _members.data();
}

const Object::Member* Object::end() const {
  return _members.data() + _members.size();
}

bool Object::operator==(const Object& other) const {
  // Order counts again inside arrays, which compare item by item.
  return std::ranges::is_permutation(_members, other._members);
}

Value::Value() = default;
Value::Value(std::nullptr_t) {}
Value::Value(Flag flag) : _data(flag) {}
// The written text decides the kind: if Write puts a number in quotes, the value becomes a string.
Value::Value(double number) : Value(Parse(Write(number))) {}
Value::Value(const char* text) : _data(std::string(text)) {}
Value::Value(std::string_view text) : _data(std::string(text)) {}
Value::Value(std::string text) : _data(std::move(text)) {}
Value::Value(Array items) : _data(std::move(items)) {}
Value::Value(Object members) : _data(std::move(members)) {}
Value::Value(const Value&) = default;
Value::Value(Value&&) noexcept = default;
Value::~Value() = default;

// Both take the new content first, since it may be a part of the old.
Value& Value::operator=(const Value& other) {
  return *this = Value(other);
}

Value& Value::operator=(Value&& other) noexcept {
  // In `v = std::move(v.AsArray()[0])`, assigning directly could destroy the item along with the
  // old array before its content was taken.
  auto content = std::move(other._data);
  _data = std::move(content);
  return *this;
}

Value Value::FromNumberText(std::string text) {
  Value value;
  value._data = Number{std::move(text)};
  return value;
}

bool Value::AsBool() const {
  return Get<Kind::Bool>(_data).IsSet;
}

std::int64_t Value::AsInt64() const {
  return Read<std::int64_t>(Get<Kind::Number>(_data).Text);
}

const std::string& Value::AsString() const {
  return Get<Kind::String>(_data);
}

const Array& Value::AsArray() const {
  return Get<Kind::Array>(_data);
}

Array& Value::AsArray() {
  return Get<Kind::Array>(_data);
}

const Object& Value::AsObject() const {
  return Get<Kind::Object>(_data);
}

Object& Value::AsObject() {
  return Get<Kind::Object>(_data);
}

std::string Value::Text() const {
  if (IsNull()) return {};
  if (IsNumber()) return Get<Kind::Number>(_data).Text;
  // A string is returned as it is, since ToString would add quotes and escapes.
  return IsString() ? AsString() : ToString();
}

const Value& Value::operator[](std::string_view key) const {
  return OrNull(Find(key));
}

const Value* Value::Find(std::string_view key) const {
  return IsObject() ? AsObject().Find(key) : nullptr;
}

const Value& Value::operator[](std::size_t index) const {
  // The kind is tested first because Size also counts an object's members.
  return OrNull(IsArray() && index < Size() ? &AsArray()[index] : nullptr);
}

std::size_t Value::Size() const {
  if (IsArray()) return AsArray().size();
  return IsObject() ? AsObject().Size() : 0;
}

Value& Value::Set(std::string_view key, Value value) {
  // Only null is turned into an object. A value of another kind keeps its content, and AsObject
  // throws.
  if (IsNull()) _data = Object();
  return AsObject().Set(key, std::move(value));
}

Value& Value::Append(Value item) {
  if (IsNull()) _data = Array();
  return AsArray().emplace_back(std::move(item));
}

std::string Value::ToString() const {
  return Write(*this);
}

std::string Value::ToIndentedString() const {
  return WriteIndented(*this);
}

bool Value::operator==(const Value& other) const {
  return _data == other._data;
}

bool Value::Number::operator==(const Number& other) const {
  // Differing integers are never compared as doubles, since 9007199254740992 and 9007199254740993
  // would round to the same one. Once either side has a point or an exponent, both are parsed, so
  // 1.0 equals 1 and 1e2 equals 100. A spelling that fails to parse equals only itself.
  if (Text == other.Text) return true;
  if (IsIntegerSpelling(Text) && IsIntegerSpelling(other.Text)) return false;
  const auto number = TryParseDouble(Text);
  return number && number == TryParseDouble(other.Text);
}

Value Parse(std::string_view text) {
  const Document document(text);
  if (document.IsBlank()) throw Error(ErrorKind::JsonSyntax, "Not JSON: the text is blank");
  return document.Root().ToValue();
}

std::optional<Value> TryParse(std::string_view text) {
  try {
    return Parse(text);
  } catch (const Error&) {
    return std::nullopt;
  }
}

std::ostream& operator<<(std::ostream& out, const Value& value) {
  return out << value.ToString();
}

}  // namespace quillmoor::json
