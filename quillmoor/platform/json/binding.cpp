/*
 * Moves records to and from JSON through a table of names, offsets and untyped accessors, and
 * holds the rules for text, JSON trees, GUIDs and times. Reading goes through the object's members
 * and looks up the entry for each key; writing goes through the entries in table order. Offsets
 * are measured on a sample record and then applied to any record of that type. A failure is thrown
 * as a Misfit, to which each entry it passes adds its field name.
 */
#include "quillmoor/platform/json/binding.h"

#include <algorithm>

#include <boost/core/demangle.hpp>

#include "quillmoor/platform/base/date_time.h"
#include "quillmoor/platform/base/guid.h"
#include "quillmoor/platform/base/text.h"
#include "quillmoor/platform/json/json.h"
#include "quillmoor/platform/json/tape.h"

namespace quillmoor::json {
namespace {

// The inverse of At: a member 16 bytes into the sample gives 16, which At adds to the address of
// another record.
std::ptrdiff_t OffsetOf(const void* member, const void* record) {
  return static_cast<const char*>(member) - static_cast<const char*>(record);
}

void* At(void* record, std::ptrdiff_t offset) {
  return static_cast<char*>(record) + offset;
}

const void* At(const void* record, std::ptrdiff_t offset) {
  return static_cast<const char*>(record) + offset;
}

template <class T>
void ReadParsed(const Node& node, T& target, std::string_view problem) {
  const auto parsed = T::TryParse(node.Text());
  // Fail must not return, since the next line dereferences the result.
  if (!parsed) node.Fail(problem);
  target = *parsed;
}

}  // namespace

namespace detail {

struct RecordTable::Entry {
  void Read(const Node& node, void* record) const {
    try {
      // Has to come before the read, because ReadInto accepts null for lists, records and
      // optionals and stores an empty value.
      if (Rules.NotNull && node.IsNull()) node.Fail("Null is not allowed");
      // The key of a field that is only written still matches here, so its value is dropped and
      // not kept among the other fields.
      if (Access->Read) Access->Read(node, At(record, Offset));
    } catch (const Misfit& misfit) {
      throw misfit.Within(Name);
    }
  }

  void Write(Writer& writer, const void* record) const {
    const void* member = At(record, Offset);
    // An absent value fails if the field is Required, or has both NotNull and WriteNull. With
    // NotNull alone it is left out. With neither, it is written as null if the field or the writer
    // asks for nulls, and left out otherwise.
    if (Access->IsAbsent(member)) {
      if (Rules.Required || (Rules.NotNull && Rules.WriteNull)) throw Misfit("Cannot write null").Within(Name);
      if (Rules.NotNull || !(Rules.WriteNull || writer.WritesNulls())) return;
    }
    writer.Key(Name);
    writer.SetFieldIsByName(Rules.ByName);
    Access->Write(writer, member);
  }

  std::string_view Name;
  std::ptrdiff_t Offset;
  const MemberAccess* Access;
  FieldRules Rules;
};

RecordTable::RecordTable(const void* sample) : _sample(sample) {}
// These are defaulted here and not in the header, because the vector needs the complete Entry.
RecordTable::RecordTable(RecordTable&&) noexcept = default;
RecordTable::~RecordTable() = default;

// Keeps a view of the name and a pointer to the access, so both must outlive the table. A field
// that replaces an earlier one keeps the earlier one's index.
void RecordTable::Add(std::string_view name, const void* member, const MemberAccess& access, FieldRules rules) {
  const auto earlier = std::ranges::find(_fields, name, &Entry::Name);
  (earlier != _fields.end() ? *earlier : _fields.emplace_back()) = {name, OffsetOf(member, _sample), &access, rules};
  _hasRequired |= rules.Required;
}

void RecordTable::AddOtherFields(const Object* member) {
  _otherFieldsOffset = OffsetOf(member, _sample);
}

std::size_t RecordTable::Size() const {
  return _fields.size();
}

std::vector<std::ptrdiff_t> RecordTable::ReadOffsets() const {
  std::vector<std::ptrdiff_t> offsets;
  for (const auto& field : _fields) {
    if (field.Access->Read) offsets.push_back(field.Offset);
  }
  if (_otherFieldsOffset) offsets.push_back(*_otherFieldsOffset);
  return offsets;
}

// Pass the Size() taken before a batch of fields was added to mark just that batch. A field of the
// batch that replaced an older one keeps its lower index and is not reached.
void RecordTable::WriteNullsFrom(std::size_t first) {
  for (auto& field : std::span(_fields).subspan(first)) field.Rules.WriteNull = true;
}

void RecordTable::Read(const Node& node, void* record) const {
  node.Expect(Kind::Object);
  std::vector<Object::Member> others;
  std::size_t expected = 0;
  for (const Node member : node) {
    if (const auto* field = Match(member.Key(), expected)) {
      field->Read(member, record);
      // With fields a, b, c and keys a, c, b, the first key matches at once, c is found by search
      // and moves the guess to 3, and b is searched for again. An unknown key leaves the guess
      // alone.
      expected = field - _fields.data() + 1;
    } else if (_otherFieldsOffset) {
      others.emplace_back(member.Key(), member.ToValue());
    }
  }
  // Assigned even when there are none, so that members from an earlier read do not linger.
  if (_otherFieldsOffset)
    *static_cast<Object*>(At(record, *_otherFieldsOffset)) = Object::FromMembers(std::move(others));
  if (_hasRequired) CheckRequired(node);
}

void RecordTable::Write(Writer& writer, const void* record) const {
  // Each field sets this flag for its own value. It is put back at the end so that the next record
  // in a list does not change what the outer field asked for.
  const bool outerIsByName = writer.FieldIsByName();
  writer.BeginObject();
  for (const auto& field : _fields) field.Write(writer, record);
  if (_otherFieldsOffset) writer.Members(*static_cast<const Object*>(At(record, *_otherFieldsOffset)));
  writer.EndObject();
  writer.SetFieldIsByName(outerIsByName);
}

// Peers nearly always send members in the table's order, so the first comparison decides.
const RecordTable::Entry* RecordTable::Match(std::string_view key, std::size_t expected) const {
  // An exact name wins over one that differs in case: with fields id and ID, the key ID finds the
  // second, while Id finds the first.
  if (expected < _fields.size() && _fields[expected].Name == key) return &_fields[expected];
  auto field = std::ranges::find(_fields, key, &Entry::Name);
  if (field == _fields.end()) {
    field = std::ranges::find_if(
        _fields, [&](const Entry& each) { return each.Name.size() == key.size() && EqualsIgnoreCase(each.Name, key); });
  }
  return field != _fields.end() ? &*field : nullptr;
}

// A second pass over the node, made only for tables that have had a required field. Presence goes
// by key alone, so a null member counts as present; NotNull is what rejects it.
void RecordTable::CheckRequired(const Node& node) const {
  std::vector<bool> present(_fields.size());
  for (const Node member : node) {
    if (const auto* field = Match(member.Key(), 0)) present[field - _fields.data()] = true;
  }
  for (std::size_t i = 0; i < _fields.size(); ++i) {
    if (_fields[i].Rules.Required && !present[i]) throw Misfit("A required member is missing").Within(_fields[i].Name);
  }
}

}  // namespace detail

// ReadInto tries these overloads before its own test for null, so each has to deal with null
// itself. Here it gives an empty string.
void ReadJson(const Node& node, std::string& target) {
  target = node.IsNull() ? std::string_view() : node.Text();
}

void ReadJson(const Node& node, Value& target) {
  target = node.ToValue();
}

void ReadJson(const Node& node, Object& target) {
  target = node.IsNull() ? Object() : std::move(node.ToValue().AsObject());
}

void ReadJson(const Node& node, Guid& target) {
  ReadParsed(node, target, "Expected a GUID");
}

void ReadJson(const Node& node, DateTime& target) {
  ReadParsed(node, target, "Expected a date and time");
}

void ReadJson(const Node& node, Instant& target) {
  ReadParsed(node, target, "Expected a date and time");
}

void WriteJson(Writer& writer, const Guid& value) {
  writer.String(value.ToString());
}

void WriteJson(Writer& writer, const DateTime& value) {
  writer.String(value.ToIso8601());
}

void WriteJson(Writer& writer, const Instant& value) {
  writer.String(value.ToIso8601());
}

// Looks for the last scope before the first angle bracket, so template arguments keep theirs:
// a::List<b::Item> becomes List<b::Item>. Without a bracket the whole name is searched.
std::string TypeName(const std::type_info& type) {
  const auto name = boost::core::demangle(type.name());
  const auto scope = name.rfind("::", name.find('<'));
  return scope == std::string::npos ? name : name.substr(scope + 2);
}

}  // namespace quillmoor::json
