#pragma once

#include <string_view>

#include "quillmoor/platform/json/binding.h"

// A record is a plain struct with one field table beside it, from which reading and writing both follow:
//
//   struct Attachment {
//     std::optional<std::string> ItemId;
//     std::int64_t Count = 0;
//   };
//   constexpr auto JsonFields(Tag<Attachment>) {
//     return Fields(Field("itemId", &Attachment::ItemId), Field("count", &Attachment::Count).NotNull());
//   }
//
// A member may be a bool, number, enumeration, string, Guid, DateTime, Instant, json::Value, json::Object or record,
// an optional, shared_ptr or unique_ptr of one, a vector, or a map with text, integer or enumeration keys. A vector of
// pairs is a map that keeps its order.
//
// Writing goes in the table's order and leaves out absent members (an empty optional or pointer, a null json::Value).
// Reading matches names exactly, then ignoring case; it skips unknown names and leaves missing members as they are.
// A null makes a member absent, or empty when it is a plain string, list, map or record, and fails for other types.
//
// Enumerations are written as numbers and read from numbers, known or not. One whose members are listed (see
// enum_names.h) is also read from a name in any case, and is written by name where the field says `ByName`, or
// everywhere after
//
//   constexpr void JsonByName(Tag<AdType>) {}
//
// A type with a form of its own declares `void ReadJson(const json::Node&, T&)` and
// `void WriteJson(json::Writer&, const T&)` beside itself; they can hand parts on to json::ReadInto and json::WriteTo.
// Where such a form reads a record as one of its derived records, the record names them, so that whatever walks the
// records that a stored record holds reaches theirs as well:
//
//   constexpr DerivedRecords<NativeAuthGrantType, PasswordAuthGrantType> JsonDerived(Tag<IGrantType>) { return {}; }

namespace quillmoor {

template <class Record, class Member>
class Field {
 public:
  constexpr Field(std::string_view name, Member Record::* member) : _name(name), _member(member) {}

  // May be missing, but a null fails the read.
  constexpr Field NotNull() const { return With(&Rules::NotNull); }
  // Must be there and not null: otherwise the read fails, as does writing it while it is absent.
  constexpr Field Required() const { return NotNull().With(&Rules::Required); }
  // Written as null while it is absent; together with `NotNull` that fails the write.
  constexpr Field WriteNull() const { return With(&Rules::WriteNull); }
  // The enumeration, or each in the list, is written by name.
  constexpr Field ByName() const { return With(&Rules::ByName); }

  template <class Table>
  void AddTo(Table& table, const Record& sample) const {
    table.Add(_name, &(sample.*_member), json::detail::kAccess<Member>, _rules);
  }

 private:
  using Rules = json::detail::FieldRules;

  constexpr Field With(bool Rules::* rule) const {
    Field changed = *this;
    changed._rules.*rule = true;
    return changed;
  }

  std::string_view _name;
  Member Record::* _member;
  Rules _rules;
};

// Writes what a const method returns, and is ignored when reading: `ComputedField<&Sdk::PackageName>("package")`.
template <auto Method>
class ComputedField {
 public:
  constexpr explicit ComputedField(std::string_view name) : _name(name) {}

  template <class Table, class Record>
  void AddTo(Table& table, const Record& sample) const {
    static constexpr json::detail::MemberAccess kAccess = {
        nullptr,
        [](json::Writer& writer, const void* record) {
          json::WriteTo(writer, (static_cast<const Record*>(record)->*Method)());
        },
        [](const void*) { return false; }};
    table.Add(_name, &sample, kAccess, {});
  }

 private:
  std::string_view _name;
};

// Collects the members that no field names. They are written after the fields.
template <class Record>
class OtherFields {
 public:
  constexpr explicit OtherFields(json::Object Record::* member) : _member(member) {}

  template <class Table>
  void AddTo(Table& table, const Record& sample) const {
    table.AddOtherFields(&(sample.*_member));
  }

 private:
  json::Object Record::* _member;
};

template <class Adder>
class FieldTable {
 public:
  constexpr explicit FieldTable(Adder add, bool writeNulls = false) : _add(add), _writeNulls(writeNulls) {}

  // `WriteNull` for every field.
  constexpr FieldTable WriteNulls() const { return FieldTable(_add, true); }

  template <class Table, class Record>
  void AddTo(Table& table, const Record& sample) const {
    const auto first = table.Size();
    _add(table, sample);
    if (_writeNulls) table.WriteNullsFrom(first);
  }

 private:
  Adder _add;
  bool _writeNulls;
};

// What `JsonDerived` names.
template <class... Derived>
struct DerivedRecords {};

// A derived record puts its base's table among its fields: `Fields(JsonFields(Tag<Base>{}), Field(...))`. The parts add
// themselves to a json::detail::RecordTable, or to a test's list of the members that a table reads.
template <class... Parts>
constexpr auto Fields(Parts... parts) {
  return FieldTable([parts...]([[maybe_unused]] auto& table, [[maybe_unused]] const auto& sample) {
    (parts.AddTo(table, sample), ...);
  });
}

}  // namespace quillmoor
