/*
 * Looks up enumeration members by value or by name in the tables that the header's templates
 * build.
 */
#include "quillmoor/platform/base/enum_names.h"

#include <algorithm>

#include "quillmoor/platform/base/numbers.h"
#include "quillmoor/platform/base/text.h"

namespace quillmoor::detail {

std::string EnumName(EnumMembers members, std::int64_t value) {
  // When two members share a value, the one listed first gives the name.
  const auto member = std::ranges::find(members, value, &EnumMember::Value);
  return member != members.end() ? std::string(member->Name) : std::to_string(value);
}

std::optional<std::int64_t> ParseEnum(EnumMembers members, std::string_view text, LetterCase letterCase) {
  const auto name = Trim(text);
  auto member = std::ranges::find(members, name, &EnumMember::Name);
  if (member == members.end() && letterCase == LetterCase::Ignore) {
    member = std::ranges::find_if(members, [&](const EnumMember& each) { return EqualsIgnoreCase(each.Name, name); });
  }
  // Names are tried before numbers. The number an unnamed value is written as can thus be read
  // back.
  return member != members.end() ? member->Value : TryParseInteger<std::int64_t>(name);
}

}  // namespace quillmoor::detail
