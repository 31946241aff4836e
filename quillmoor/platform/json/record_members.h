#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "quillmoor/platform/json/fields.h"
#include "quillmoor/platform/json/json.h"

// Holds a record's field table to the record: a member added to a record and forgotten in its table compiles, and is
// then never read or written. The compiler lists the members, its bases' included, through __builtin_dump_struct, and
// the tables lead from a stored record to every record that it holds. Any thread may call these.

namespace quillmoor::json {

namespace detail {

struct RecordMember {
  std::string Name;
  std::ptrdiff_t Offset = -1;
};

enum class Block { Base, Struct };

struct DumpState {
  const std::byte* Record;
  std::vector<RecordMember> Members;
  std::vector<Block> Blocks;
  Block Opening = Block::Base;
};

// Takes in the lines of __builtin_dump_struct: one for each member, and a header and "{" ... "}" around each base and
// each member that is itself a plain struct. Only the record's own members and its bases' are kept. The builtin copies
// the collector, so the state lies outside.
class MemberCollector {
 public:
  explicit MemberCollector(DumpState& state) : _state(&state) {}

  template <class... Args>
  void operator()(const char* format, Args&&... args) const {
    constexpr auto kCount = sizeof...(Args);
    if constexpr (kCount == 0) {
      // " {" opens the block that the header before it announced, and "}" closes the outermost.
      if (std::string_view(format).find('{') != std::string_view::npos) {
        _state->Blocks.push_back(std::exchange(_state->Opening, Block::Base));
      } else {
        _state->Blocks.pop_back();
      }
    } else if constexpr (kCount == 1) {
      // The record's own name, or "}" at the end of a block.
      if (std::string_view(format).find('}') != std::string_view::npos) _state->Blocks.pop_back();
    } else if constexpr (kCount == 2) {
      // A base's header.
      _state->Opening = Block::Base;
    } else if constexpr (kCount == 3) {
      // The header of a member that is a plain struct, whose first member tells where it lies.
      _state->Opening = Block::Struct;
      Add(Name(args...), std::nullopt);
    } else {
      Field(std::string_view(format).find("*%p") != std::string_view::npos, args...);
    }
  }

 private:
  bool InRecord() const { return std::ranges::count(_state->Blocks, Block::Struct) == 0; }

  template <class I, class T, class N, class... Rest>
  static std::string Name(I&&, T&&, N&& name, Rest&&...) {
    return name;
  }

  template <class I, class T, class N, class V>
  void Field(bool givenByAddress, I&&, T&&, N&& name, V&& value) const {
    const void* address = nullptr;
    if constexpr (std::is_pointer_v<std::remove_cvref_t<V>>) {
      address = givenByAddress ? static_cast<const void*>(value) : std::addressof(value);
    } else {
      address = std::addressof(value);
    }
    const auto offset = static_cast<const std::byte*>(address) - _state->Record;
    // The first member of a plain struct member lies where that member does.
    auto& members = _state->Members;
    if (!members.empty() && members.back().Offset < 0 && !InRecord()) members.back().Offset = offset;
    Add(name, offset);
  }

  void Add(std::string name, std::optional<std::ptrdiff_t> offset) const {
    if (InRecord()) _state->Members.push_back({std::move(name), offset.value_or(-1)});
  }

  DumpState* _state;
};

// The members of T, and of its bases, that no field of its table reads: "DistroInfo::Extra".
template <class T>
std::vector<std::string> UnreadMembers() {
  const T sample{};
  DumpState state{.Record = reinterpret_cast<const std::byte*>(&sample)};
  __builtin_dump_struct(&sample, MemberCollector(state));
  const auto named = TableOf<T>().ReadOffsets();
  std::vector<std::string> missing;
  for (const auto& member : state.Members) {
    if (!std::ranges::count(named, member.Offset)) missing.push_back(TypeName<T>() + "::" + member.Name);
  }
  return missing;
}

// Stands in for the table that a record's fields build, and hands on the type of each member that reading fills.
template <class OnMember>
class MemberTypes {
 public:
  explicit MemberTypes(OnMember onMember) : _onMember(onMember) {}

  template <class Member>
  void Add(std::string_view, const Member*, const MemberAccess& access, FieldRules) {
    if (access.Read) _onMember(std::type_identity<Member>{});
  }
  void AddOtherFields(const Object*) {}
  std::size_t Size() const { return 0; }
  void WriteNullsFrom(std::size_t) {}

 private:
  OnMember _onMember;
};

// Calls `onRecord` with the record that T is or holds, however deep in optionals, pointers, lists and maps; with none
// when T holds no record.
template <class T, class OnRecord>
void ForRecordIn(OnRecord&& onRecord) {
  if constexpr (kIs<T, std::optional>) {
    ForRecordIn<typename T::value_type>(onRecord);
  } else if constexpr (Nullable<T>) {
    ForRecordIn<std::remove_const_t<typename T::element_type>>(onRecord);
  } else if constexpr (Record<T>) {
    onRecord(std::type_identity<T>{});
  } else if constexpr (PairList<T>) {
    ForRecordIn<typename T::value_type::second_type>(onRecord);
  } else if constexpr (Map<T>) {
    ForRecordIn<typename T::mapped_type>(onRecord);
  } else if constexpr (kIs<T, std::vector>) {
    ForRecordIn<typename T::value_type>(onRecord);
  }
}

// Goes from a record to the records that its members hold, however deep in optionals, pointers, lists and maps, and to
// the derived records that it names; each one once.
class RecordWalk {
 public:
  template <class T>
  void Walk() {
    if (!_walked.insert(typeid(T)).second) return;
    std::ranges::copy(UnreadMembers<T>(), std::back_inserter(Missing));
    const T sample{};
    MemberTypes types([this]<class Member>(std::type_identity<Member>) { this->template Reach<Member>(); });
    JsonFields(Tag<T>{}).AddTo(types, sample);
    if constexpr (requires { JsonDerived(Tag<T>{}); }) WalkAll(JsonDerived(Tag<T>{}));
  }

  std::vector<std::string> Missing;

 private:
  template <class T>
  void Reach() {
    ForRecordIn<T>([this]<class Held>(std::type_identity<Held>) { this->template Walk<Held>(); });
  }

  template <class... Records>
  void WalkAll(DerivedRecords<Records...>) {
    (Walk<Records>(), ...);
  }

  std::set<std::type_index> _walked;
};

}  // namespace detail

// The members that no field reads, of the roots and of every record that they hold: "DistroInfo::Extra".
template <class... Roots>
std::vector<std::string> MembersWithoutField() {
  detail::RecordWalk walk;
  (walk.Walk<Roots>(), ...);
  return walk.Missing;
}

}  // namespace quillmoor::json
