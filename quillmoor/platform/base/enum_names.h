#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <boost/describe/enum.hpp>

// The names of an enumeration's members. List them once, after the enumeration and in its namespace:
//
//   enum class AdType { RewardVideo, Banner };
//   BOOST_DESCRIBE_ENUM(AdType, RewardVideo, Banner)
//
// Inside a class the macro is BOOST_DESCRIBE_NESTED_ENUM. Any thread may call these.

namespace quillmoor {

struct EnumMember {
  std::string_view Name;
  std::int64_t Value;
};
using EnumMembers = std::span<const EnumMember>;

// With `Ignore`, a name that matches exactly still wins.
enum class LetterCase { Exact, Ignore };

namespace detail {

template <class List>
struct EnumTable;

template <template <class...> class List, class... Members>
struct EnumTable<List<Members...>> {
  static constexpr EnumMember kMembers[] = {{Members::name, static_cast<std::int64_t>(Members::value)}...};
};

std::string EnumName(EnumMembers members, std::int64_t value);
std::optional<std::int64_t> ParseEnum(EnumMembers members, std::string_view text, LetterCase letterCase);

}  // namespace detail

template <class E>
concept DescribedEnum = requires(E** tag) { boost_enum_descriptor_fn(tag); };

// In the order they were listed.
template <DescribedEnum E>
constexpr EnumMembers MembersOf() {
  return detail::EnumTable<decltype(boost_enum_descriptor_fn(static_cast<E**>(nullptr)))>::kMembers;
}

// The member's name, or the decimal number of a value that has none.
template <DescribedEnum E>
std::string EnumName(E value) {
  return detail::EnumName(MembersOf<E>(), static_cast<std::int64_t>(value));
}

// Reads a member's name, or a number that fits E whether or not a member has it.
template <DescribedEnum E>
std::optional<E> ParseEnum(std::string_view text, LetterCase letterCase = LetterCase::Exact) {
  const auto number = detail::ParseEnum(MembersOf<E>(), text, letterCase);
  if (!number || static_cast<std::int64_t>(static_cast<E>(*number)) != *number) return std::nullopt;
  return static_cast<E>(*number);
}

}  // namespace quillmoor
