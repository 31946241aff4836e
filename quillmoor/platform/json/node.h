#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "quillmoor/platform/base/enum_names.h"
#include "quillmoor/platform/json/settings.h"
#include "quillmoor/platform/json/value.h"

// Parsed text as records are read from it: one flat run of tokens, so that reading allocates only what the record
// keeps. Only a type with its own `ReadJson` meets these. A document and its nodes belong to one thread.

namespace quillmoor::json {

namespace detail {

struct Token;
struct Tape;

// The range of an integer type, and what error texts call it.
struct IntegerType {
  std::uint8_t Bits;
  bool IsSigned;
};

}  // namespace detail

// One value of a Document, valid as long as that is.
class Node {
 public:
  class Iterator;

  json::Kind Kind() const;
  bool IsNull() const { return Kind() == Kind::Null; }

  // The name of the member that this is the value of.
  std::string_view Key() const;
  // The object's last member of exactly that name. Throws JsonMisfit when this is no object.
  std::optional<Node> Find(std::string_view key) const;

  // An array's items or an object's members.
  std::size_t Size() const;
  Iterator begin() const;
  Iterator end() const;

  // These take every form that has a plain meaning, such as a number for a text, "7" for a number and "TRUE" or 1 for
  // a flag, and throw JsonMisfit for the rest.
  std::string_view Text() const;
  bool Bool() const;
  double Double() const;
  // An unsigned 64-bit value comes back with its bits unchanged.
  std::int64_t Integer(detail::IntegerType type) const;
  std::int64_t Enum(detail::IntegerType type, EnumMembers members) const;
  Value ToValue() const;

  // The member's name as a map's key; `members` is null for a plain integer.
  std::int64_t NumericKey(detail::IntegerType type, const EnumMembers* members) const;
  void OnRepeatedNumericKey() const;

  void Expect(json::Kind kind) const;
  // Throws JsonMisfit. The records around this node add their field names to the text.
  [[noreturn]] void Fail(std::string_view problem) const;

 private:
  friend class Document;
  Node(const detail::Tape* tape, std::uint32_t index) : _tape(tape), _index(index) {}
  const detail::Token& Token() const;

  const detail::Tape* _tape;
  std::uint32_t _index;
};

class Node::Iterator {
 public:
  explicit Iterator(Node at) : _at(at) {}
  Node operator*() const { return _at; }
  Iterator& operator++();
  bool operator==(const Iterator& other) const { return _at._index == other._at._index; }

 private:
  Node _at;
};

// A parsed text, which owns its nodes. Its operations are in document.cpp.
class Document {
 public:
  enum class Extent { WholeText, FirstValue };

  // Skips a byte-order mark. Text that holds nothing but blanks gives null. Broken UTF-8 and halves of surrogate pairs
  // read as U+FFFD, so that one cut-off emoji does not cost a whole reply. Throws JsonSyntax.
  explicit Document(std::string_view text, Extent extent = Extent::WholeText, const Settings& settings = {});
  ~Document();

  Node Root() const { return {_tape.get(), 0}; }
  bool IsBlank() const { return _isBlank; }

 private:
  std::unique_ptr<detail::Tape> _tape;
  bool _isBlank = false;
};

}  // namespace quillmoor::json
