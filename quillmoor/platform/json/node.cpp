/*
 * Reads values from a tape by position. A node is a tape pointer and a token index, and a token's
 * End is the index just past everything inside it, which is how iteration skips from one sibling
 * to the next. Scalars are converted from their stored text at each call, with the exact reading
 * tried before the looser ones, and Fail throws a Misfit when none applies.
 */
#include "quillmoor/platform/json/node.h"

#include <cmath>

#include <fmt/core.h>

#include "quillmoor/platform/base/numbers.h"
#include "quillmoor/platform/json/tape.h"

// The operations of Node, and those of Misfit, which tape.h declares.

namespace quillmoor::json {
namespace {

using detail::IntegerType;

// Beyond this a double no longer tells neighbouring integers apart.
constexpr double kExactDoubleLimit = 0x1p53;

// Eight signed bits give a limit of 128 and so -128 to 127; eight unsigned bits give 0 to 255. 64
// bits return early, as that limit cannot be formed by shifting.
std::optional<std::int64_t> IfItFits(std::optional<std::int64_t> number, IntegerType type) {
  if (!number || (*number < 0 && !type.IsSigned)) return std::nullopt;
  if (type.Bits == 64) return number;
  const auto limit = std::int64_t{1} << (type.IsSigned ? type.Bits - 1 : type.Bits);
  return *number >= -limit && *number < limit ? number : std::nullopt;
}

std::optional<std::int64_t> ParseDigits(std::string_view text, IntegerType type) {
  // Skips IfItFits, which would refuse the upper half of the range: 18446744073709551615 is held
  // as -1 here.
  if (type.Bits == 64 && !type.IsSigned) return TryParseInteger<std::uint64_t>(text);
  return IfItFits(TryParseInteger<std::int64_t>(text), type);
}

// Takes such spellings as 3.0 and 1e2.
std::optional<std::int64_t> ParseWholeDouble(std::string_view text, IntegerType type) {
  const auto number = TryParseDouble(text);
  // Refuses 1.5, NaN and infinity. The limit also keeps the cast below in range, for 1e30 for
  // instance.
  if (!number || std::trunc(*number) != *number || std::abs(*number) >= kExactDoubleLimit) return std::nullopt;
  return IfItFits(static_cast<std::int64_t>(*number), type);
}

std::optional<std::int64_t> ParseMember(std::string_view text, IntegerType type, EnumMembers members) {
  return IfItFits(quillmoor::detail::ParseEnum(members, text, LetterCase::Ignore), type);
}

std::string NameOf(IntegerType type) {
  return fmt::format("{}Int{}", type.IsSigned ? "" : "U", type.Bits);
}

[[noreturn]] void ThrowBadKey(std::string_view key, const std::string& reason) {
  throw Error(ErrorKind::JsonMisfit, fmt::format("failed to parse json property {}", key),
              MakeError(ErrorKind::InvalidArgument, reason));
}

}  // namespace

namespace detail {

// Problem and path are also kept apart, so that Within can build the message anew. The base class
// is initialised first and so reads the path before it is moved.
Misfit::Misfit(std::string_view problem, std::string path)
    : Error(ErrorKind::JsonMisfit, fmt::format("{}{}{}", problem, path.empty() ? "" : " at ", path)),
      _problem(problem),
      _path(std::move(path)) {}

// Puts an outer name in front: "count" within "items" gives "items.count". An empty path adds no
// dot.
Misfit Misfit::Within(std::string_view field) const {
  return Misfit(_problem, fmt::format("{}{}{}", field, _path.empty() ? "" : ".", _path));
}

std::string Expected(Kind kind) {
  // Indexed by the value of Kind, so the order must match that enumeration.
  static constexpr const char* kNames[] = {"null", "true or false", "a number", "a text", "an array", "an object"};
  return fmt::format("Expected {}", kNames[static_cast<int>(kind)]);
}

}  // namespace detail

const detail::Token& Node::Token() const {
  // The index is not checked. The end iterator of the root lies past the last token and must not
  // be read.
  return _tape->Tokens[_index];
}

Kind Node::Kind() const {
  return Token().Kind;
}

std::string_view Node::Key() const {
  return _tape->View(Token().Key);
}

std::optional<Node> Node::Find(std::string_view key) const {
  Expect(Kind::Object);
  std::optional<Node> found;
  // Runs to the end rather than stopping at a match, so that the last of several equal names wins.
  for (const Node member : *this) {
    if (member.Key() == key) found = member;
  }
  return found;
}

std::size_t Node::Size() const {
  return Token().Count;
}

Node::Iterator Node::begin() const {
  // The first child directly follows its container. When there is none, End is this same index and
  // the range is empty.
  return Iterator({_tape, _index + 1});
}

Node::Iterator Node::end() const {
  return Iterator({_tape, Token().End});
}

Node::Iterator& Node::Iterator::operator++() {
  // Jumps over everything inside the current value. In [[7],8] the inner array is token 1 and ends
  // at 3, the token of 8.
  _at._index = _at.Token().End;
  return *this;
}

std::string_view Node::Text() const {
  if (IsNull() || Kind() == Kind::Array || Kind() == Kind::Object) Fail(detail::Expected(Kind::String));
  // The view points into the tape and is valid only as long as the document.
  return _tape->View(Token().Text);
}

bool Node::Bool() const {
  const auto text = _tape->View(Token().Text);
  if (Kind() == Kind::Bool) return text == "true";
  if (Kind() == Kind::Number) return Double() != 0;
  if (const auto flag = TryParseBool(text)) return *flag;
  Fail(detail::Expected(Kind::Bool));
}

double Node::Double() const {
  const auto text = _tape->View(Token().Text);
  if (const auto number = TryParseDouble(text)) return *number;
  // JSON has no number for these three, so they come as strings.
  if (text == "NaN") return NAN;
  if (text == "Infinity") return INFINITY;
  if (text == "-Infinity") return -INFINITY;
  Fail(detail::Expected(Kind::Number));
}

std::int64_t Node::Integer(IntegerType type) const {
  const auto text = _tape->View(Token().Text);
  // Digits go first because a double would lose precision from 2^53 on. The second way is for
  // numbers only: 1e2 is read as 100, but not when quoted.
  auto number = ParseDigits(text, type);
  if (!number && Kind() == Kind::Number) number = ParseWholeDouble(text, type);
  if (!number) Fail("Expected an integer that fits " + NameOf(type));
  return *number;
}

std::int64_t Node::Enum(IntegerType type, EnumMembers members) const {
  // Numbers are not checked against the members, so an unlisted 77 is accepted if it fits the
  // type.
  if (Kind() != Kind::String) return Integer(type);
  if (const auto value = ParseMember(Text(), type, members)) return *value;
  Fail("Expected a member of the enumeration");
}

Value Node::ToValue() const {
  switch (Kind()) {
    case Kind::Null:
      break;
    case Kind::Bool:
      return Bool();
    case Kind::Number:
      // Passes on the number's text, so that 1.50 or 1e400 is not changed by conversion.
      return Value::FromNumberText(std::string(Text()));
    case Kind::String:
      return Text();
    case Kind::Array: {
      Array items;
      items.reserve(Size());
      // The recursion is bounded by the depth limit that the parser applied.
      for (const Node item : *this) items.push_back(item.ToValue());
      return items;
    }
    case Kind::Object: {
      std::vector<Object::Member> members;
      members.reserve(Size());
      for (const Node member : *this) members.emplace_back(member.Key(), member.ToValue());
      return Object::FromMembers(std::move(members));
    }
  }
  return nullptr;
}

std::int64_t Node::NumericKey(IntegerType type, const EnumMembers* members) const {
  if (const auto key = members ? ParseMember(Key(), type, *members) : ParseDigits(Key(), type)) return *key;
  // Strict keys do not change which keys are accepted here, only the error that is thrown.
  if (!_tape->Settings.StrictNumericKeys) Fail("A key does not fit its map");
  if (members) ThrowBadKey(Key(), "The enumeration has no such member");
  throw Error(ErrorKind::JsonMisfit, fmt::format("failed to parse json property {} into {}", Key(), NameOf(type)));
}

void Node::OnRepeatedNumericKey() const {
  // Without strict keys this does nothing, and the repetition is left to the caller.
  if (_tape->Settings.StrictNumericKeys) ThrowBadKey(Key(), "The map already has this key");
}

void Node::Expect(json::Kind kind) const {
  if (Kind() != kind) Fail(detail::Expected(kind));
}

void Node::Fail(std::string_view problem) const {
  // Starts without a path; Within adds the names.
  throw detail::Misfit(problem);
}

}  // namespace quillmoor::json
