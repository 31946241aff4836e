#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "quillmoor/platform/base/enum_names.h"

// The members of an enumeration as the compiler knows them, to hold a hand-kept list of names to the enumeration: a
// member left out of a BOOST_DESCRIBE_ENUM list compiles, and is then written as a number and never read by name.

namespace quillmoor::test {

struct DeclaredMember {
  std::string Name;
  std::int64_t Value = 0;

  friend bool operator==(const DeclaredMember&, const DeclaredMember&) = default;
};

namespace detail {

// The member's name, or empty for a value that no member has: the compiler writes a member as "E::Name" and any other
// value as "(E)7".
template <auto Value>
std::string_view DeclaredName() {
  const std::string_view function = __PRETTY_FUNCTION__;
  const auto start = function.rfind("Value = ") + 8;
  const auto text = function.substr(start, function.rfind(']') - start);
  return text.starts_with('(') ? std::string_view() : text.substr(text.rfind("::") + 2);
}

template <class E, std::int64_t First, std::size_t... Offsets>
std::vector<DeclaredMember> DeclaredIn(std::index_sequence<Offsets...>) {
  const std::string_view names[] = {DeclaredName<static_cast<E>(First + std::int64_t(Offsets))>()...};
  std::vector<DeclaredMember> members;
  for (std::int64_t offset = 0; offset < std::int64_t(std::size(names)); ++offset) {
    if (!names[offset].empty()) members.push_back({std::string(names[offset]), First + offset});
  }
  return members;
}

}  // namespace detail

// The members of E whose values lie from First to Last, by value.
template <class E, std::int64_t First, std::int64_t Last>
std::vector<DeclaredMember> DeclaredMembers() {
  return detail::DeclaredIn<E, First>(std::make_index_sequence<std::size_t(Last - First + 1)>());
}

// The members that BOOST_DESCRIBE_ENUM lists, by value.
template <DescribedEnum E>
std::vector<DeclaredMember> DescribedMembers() {
  std::vector<DeclaredMember> members;
  for (const auto& member : MembersOf<E>()) members.push_back({std::string(member.Name), member.Value});
  std::ranges::sort(members, {}, &DeclaredMember::Value);
  return members;
}

}  // namespace quillmoor::test
