/*
 * Chooses at compile time how a C++ value is read from a JSON node or given to a writer. ReadInto
 * and WriteTo test the type in a fixed order, beginning with its own ReadJson or WriteJson, and
 * call themselves again for list items, map values and what pointers hold. For a record they go
 * through a RecordTable, built once per type from JsonFields, whose untyped accessors lead back
 * into the same two functions. The order of the tests matters, since one type can satisfy several
 * of them.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "quillmoor/platform/json/node.h"
#include "quillmoor/platform/json/writer.h"

// How each kind of C++ type is read and written. The templates only pick a rule; the work is in compiled code.

namespace quillmoor {

class DateTime;
class Guid;
class Instant;

// Names a type in a call, so that the function is found in that type's namespace.
template <class T>
struct Tag {};

namespace json {

// Declared ahead because the helpers below call these for nested values, and these call the
// helpers.
template <class T>
void ReadInto(const Node& node, T& target);
template <class T>
void WriteTo(Writer& writer, const T& value);

namespace detail {

struct FieldRules {
  bool NotNull = false;
  // Reading demands that the key occurs, and writing fails on an absent value.
  bool Required = false;
  // Asks for null in place of an absent value even from a writer that leaves nulls out.
  bool WriteNull = false;
  bool ByName = false;
};

// A member with its type taken away. `Read` is null for one that is only written.
struct MemberAccess {
  void (*Read)(const Node& node, void* member);
  void (*Write)(Writer& writer, const void* member);
  bool (*IsAbsent)(const void* member);
};

// One record type's fields. Never changed once it is built, so any thread may use it.
class RecordTable {
 public:
  // `sample` is the record that the members given to `Add` lie in.
  explicit RecordTable(const void* sample);
  RecordTable(RecordTable&&) noexcept;
  ~RecordTable();

  // A later field takes the place of an earlier one with its name.
  void Add(std::string_view name, const void* member, const MemberAccess& access, FieldRules rules);
  void AddOtherFields(const Object* member);
  std::size_t Size() const;
  void WriteNullsFrom(std::size_t first);
  // Where the members that reading fills lie, from the start of the record. For tests that hold a table to its record.
  std::vector<std::ptrdiff_t> ReadOffsets() const;

  void Read(const Node& node, void* record) const;
  void Write(Writer& writer, const void* record) const;

 private:
  struct Entry;
  // `expected` is only a guess at the index and may lie past the end. Returns null for a key that
  // no field has.
  const Entry* Match(std::string_view key, std::size_t expected) const;
  void CheckRequired(const Node& node) const;

  // Used only while fields are added. The sample in TableOf is gone once the table is built, so
  // nothing may read through this afterwards.
  const void* _sample;
  std::vector<Entry> _fields;
  // Empty for a record that does not collect unknown members; reading then drops them.
  std::optional<std::ptrdiff_t> _otherFieldsOffset;
  bool _hasRequired = false;
};

template <class T>
concept Record = requires { JsonFields(Tag<T>{}); };

// Built at the first call for T; threads that call meanwhile wait for it, as for any local static.
template <class T>
const RecordTable& TableOf() {
  // Never destroyed, since a worker may still be reading a reply while the process ends.
  [[clang::no_destroy]] static const RecordTable table = [] {
    // Gives the members real addresses to measure offsets from, so T must be default
    // constructible.
    const T sample{};
    RecordTable built(&sample);
    JsonFields(Tag<T>{}).AddTo(built, sample);
    return built;
  }();
  return table;
}

template <class T, template <class...> class Template>
constexpr bool kIs = false;
template <template <class...> class Template, class... Args>
constexpr bool kIs<Template<Args...>, Template> = true;

template <class T>
concept Nullable = kIs<T, std::optional> || kIs<T, std::shared_ptr> || kIs<T, std::unique_ptr>;

template <class T>
concept Map = requires { typename T::mapped_type; };

// A vector of pairs is treated as a JSON object. Unlike a map, it keeps the order of the members
// and any repeated keys.
template <class T>
concept PairList = kIs<T, std::vector> && kIs<typename T::value_type, std::pair>;

template <class T>
constexpr IntegerType kIntegerType = {sizeof(T) * 8, std::is_signed_v<T>};

// An enum without a description gives an empty list here and not a compile error.
template <class E>
constexpr EnumMembers MembersOrNone() {
  if constexpr (DescribedEnum<E>) return MembersOf<E>();
  return {};
}

// Only an empty optional or smart pointer and a null Value count as absent. An empty string, an
// empty list or a zero is written like any other value.
template <class T>
bool IsAbsent(const T& value) {
  if constexpr (Nullable<T>) return !value;
  if constexpr (std::is_same_v<T, Value>) return value.IsNull();
  return false;
}

// One constant for each member type, with static storage, so table entries can keep pointers to
// it.
template <class T>
constexpr MemberAccess kAccess = {
    [](const Node& node, void* member) { ReadInto(node, *static_cast<T*>(member)); },
    [](Writer& writer, const void* member) { WriteTo(writer, *static_cast<const T*>(member)); },
    [](const void* member) { return IsAbsent(*static_cast<const T*>(member)); }};

template <class K>
K ReadKey(const Node& member) {
  if constexpr (std::is_enum_v<K>) {
    constexpr auto members = MembersOrNone<K>();
    return static_cast<K>(member.NumericKey(kIntegerType<std::underlying_type_t<K>>, &members));
  } else if constexpr (std::is_integral_v<K>) {
    return static_cast<K>(member.NumericKey(kIntegerType<K>, nullptr));
  } else {
    return K(member.Key());
  }
}

template <class K>
void WriteKey(Writer& writer, const K& key) {
  if constexpr (std::is_enum_v<K>) {
    // Enum keys go out by name whether or not the type has JsonByName.
    writer.Key(quillmoor::detail::EnumName(MembersOrNone<K>(), static_cast<std::int64_t>(key)));
  } else if constexpr (std::is_integral_v<K>) {
    writer.Key(std::to_string(key));
  } else {
    writer.Key(key);
  }
}

// The node must not be null; ReadInto has dealt with that before. An optional that holds a value
// is read in place, so a record {a: 1, b: 2} given only b: 3 ends as {a: 1, b: 3}.
template <class T>
void ReadPresent(const Node& node, T& target) {
  if constexpr (kIs<T, std::optional>) {
    ReadInto(node, target ? *target : target.emplace(typename T::value_type{}));
  } else {
    // A new object, so other owners of a shared one do not see it change, and a const element type
    // can still be filled. If reading throws, the target keeps its old object.
    auto fresh = std::make_unique<std::remove_const_t<typename T::element_type>>();
    ReadInto(node, *fresh);
    target = std::move(fresh);
  }
}

template <class T>
void ReadMap(const Node& node, T& target) {
  using Key = std::remove_const_t<typename T::value_type::first_type>;
  node.Expect(Kind::Object);
  // Maps and lists are replaced as a whole, while records are merged.
  target.clear();
  for (const Node member : node) {
    if constexpr (PairList<T>) {
      target.emplace_back().first = ReadKey<Key>(member);
      ReadInto(member, target.back().second);
    } else {
      // Indexing adds an entry for a new key, so an unchanged size means that the key was there
      // before. The later value has then been read over the earlier one.
      const auto before = target.size();
      ReadInto(member, target[ReadKey<Key>(member)]);
      if (std::is_scalar_v<Key> && target.size() == before) member.OnRepeatedNumericKey();
    }
  }
}

template <class T>
void ReadList(const Node& node, T& target) {
  node.Expect(Kind::Array);
  target.clear();
  target.reserve(node.Size());
  for (const Node item : node) ReadInto(item, target.emplace_back());
}

}  // namespace detail

void ReadJson(const Node& node, std::string& target);
void ReadJson(const Node& node, Value& target);
void ReadJson(const Node& node, Object& target);
void ReadJson(const Node& node, Guid& target);
void ReadJson(const Node& node, DateTime& target);
void ReadJson(const Node& node, Instant& target);

void WriteJson(Writer& writer, const Guid& value);
void WriteJson(Writer& writer, const DateTime& value);
void WriteJson(Writer& writer, const Instant& value);

// Reads the node by the rule for T. Records keep the members that the node does not mention.
template <class T>
void ReadInto(const Node& node, T& target) {
  if constexpr (requires { ReadJson(node, target); }) {
    ReadJson(node, target);
  } else if constexpr (std::is_same_v<T, bool>) {
    // Has to be tested before the integers, because std::is_integral_v is true for bool.
    target = node.Bool();
  } else if constexpr (std::is_integral_v<T>) {
    target = static_cast<T>(node.Integer(detail::kIntegerType<T>));
  } else if constexpr (std::is_floating_point_v<T>) {
    target = static_cast<T>(node.Double());
  } else if constexpr (std::is_enum_v<T>) {
    target = static_cast<T>(node.Enum(detail::kIntegerType<std::underlying_type_t<T>>, detail::MembersOrNone<T>()));
  } else if (node.IsNull()) {
    // Resets the whole target: a pointer becomes empty, a list is cleared, and a record goes back
    // to its defaults. The types tested above pass a null on to their own readers.
    target = T{};
  } else if constexpr (detail::Nullable<T>) {
    detail::ReadPresent(node, target);
  } else if constexpr (detail::Record<T>) {
    detail::TableOf<T>().Read(node, &target);
  } else if constexpr (detail::Map<T> || detail::PairList<T>) {
    detail::ReadMap(node, target);
  } else {
    static_assert(detail::kIs<T, std::vector>, "This type needs JsonFields, or ReadJson and WriteJson");
    detail::ReadList(node, target);
  }
}

template <class T>
void WriteTo(Writer& writer, const T& value) {
  if constexpr (requires { WriteJson(writer, value); }) {
    WriteJson(writer, value);
  } else if constexpr (detail::Nullable<T>) {
    value ? WriteTo(writer, *value) : writer.Null();
  } else if constexpr (std::is_same_v<T, bool>) {
    // Tested before the unsigned types, since std::is_unsigned_v is true for bool too.
    writer.Bool(value);
  } else if constexpr (std::is_unsigned_v<T>) {
    writer.Unsigned(value);
  } else if constexpr (std::is_integral_v<T>) {
    sizeof(T) == 8 ? writer.Int64(value) : writer.Integer(value);
  } else if constexpr (std::is_same_v<T, float>) {
    writer.Float(value);
  } else if constexpr (std::is_same_v<T, double>) {
    writer.Double(value);
  } else if constexpr (std::is_enum_v<T>) {
    writer.Enum(static_cast<std::int64_t>(value), detail::MembersOrNone<T>(), requires { JsonByName(Tag<T>{}); });
  } else if constexpr (std::is_null_pointer_v<T>) {
    writer.Null();
  } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
    // Comes before the range rule, because a std::string also has begin() and would otherwise be
    // written as an array of characters.
    writer.String(value);
  } else if constexpr (std::is_same_v<T, Value> || std::is_same_v<T, Object>) {
    writer.Tree(value);
  } else if constexpr (detail::Record<T>) {
    detail::TableOf<T>().Write(writer, &value);
  } else if constexpr (detail::Map<T> || detail::PairList<T>) {
    writer.BeginObject();
    // Members go out in the container's own order, and a vector of pairs writes repeated keys as
    // they stand.
    for (const auto& [key, item] : value) {
      detail::WriteKey(writer, key);
      WriteTo(writer, item);
    }
    writer.EndObject();
  } else {
    // Any other range can be written as an array, such as a set or a span, though ReadList fills
    // only vectors.
    static_assert(requires { value.begin(); }, "This type needs JsonFields, or ReadJson and WriteJson");
    writer.BeginArray();
    for (const auto& item : value) WriteTo(writer, item);
    writer.EndArray();
  }
}

}  // namespace json
}  // namespace quillmoor
