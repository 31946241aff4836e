/*
 * Reads, writes and finds login entries, with the "type" text choosing the record on reading and
 * the object's class on writing.
 */
#include "quillmoor/kit/config/grant_types.h"

#include <algorithm>

namespace quillmoor::kit {
namespace {

template <class T>
std::shared_ptr<T> ReadAs(const json::Node& node) {
  auto entry = std::make_shared<T>();
  json::ReadInto(node, *entry);
  return entry;
}

}  // namespace

bool GrantTypesExtension::IsPasswordAuth(const std::shared_ptr<IGrantType>& entry) {
  return entry && entry->Type == PasswordAuthGrantType::kType;
}

std::shared_ptr<PasswordAuthGrantType> GrantTypesExtension::GetPasswordAuth(const std::optional<GrantTypeList>& list) {
  if (!list) return nullptr;
  const auto entry = std::ranges::find_if(*list, IsPasswordAuth);
  // Only the first match counts: if it is not a password record, the result is null and later
  // entries are not tried.
  return entry == list->end() ? nullptr : std::dynamic_pointer_cast<PasswordAuthGrantType>(*entry);
}

std::shared_ptr<IGrantType> GrantTypeConverter::Read(const json::Node& node) {
  if (node.IsNull()) return nullptr;
  const auto type = node.Find("type");
  // The kind is checked before the text, so a "type" of 7 falls to the plain record.
  if (type && type->Kind() == json::Kind::String && type->Text() == PasswordAuthGrantType::kType) {
    return ReadAs<PasswordAuthGrantType>(node);
  }
  return ReadAs<NativeAuthGrantType>(node);
}

void GrantTypeConverter::Write(json::Writer& writer, const IGrantType* entry) {
  // Must come before the plain case, whose table would write "type" alone and lose the password
  // settings.
  if (const auto* password = dynamic_cast<const PasswordAuthGrantType*>(entry)) {
    json::WriteTo(writer, *password);
  } else if (entry) {
    json::WriteTo(writer, *entry);
  } else {
    writer.Null();
  }
}

}  // namespace quillmoor::kit
