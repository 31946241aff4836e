/*
 * Describes an announcement and the client that fetches the list of them. JsonFields ties the JSON
 * names to the members and separates those that must have a value from those that may be absent.
 */
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "quillmoor/platform/base/date_time.h"
#include "quillmoor/platform/base/guid.h"
#include "quillmoor/services/api/service_client.h"

namespace quillmoor::services {

// The JSON carries these as numbers, 3 for HtmlPage, so renumbering would change the meaning of
// replies.
enum class AnnouncementMultiLangKind { Text = 0, Link = 1, Html = 2, HtmlPage = 3 };
// Lists the enumerators again for Boost.Describe; a new one has to be added here too.
BOOST_DESCRIBE_ENUM(AnnouncementMultiLangKind, Text, Link, Html, HtmlPage)

struct AnnouncementOpenAPIModel {
  Guid Id;
  int AnnouncementKind = 0;
  int Priority = 0;
  Instant AvailableSince;
  // Absent when there is no end.
  std::optional<Instant> AvailableUntil;
  std::optional<std::string> MinimumGameVersion;
  // The member has the name of its type, so the type is qualified to keep the two apart.
  services::AnnouncementMultiLangKind AnnouncementMultiLangKind{};
  std::optional<std::string> Title;
  std::optional<std::string> Payload;
};
constexpr auto JsonFields(Tag<AnnouncementOpenAPIModel>) {
  // NotNull marks the members that are not optional and so could not hold a null. The optional
  // ones are left unmarked.
  return Fields(Field("id", &AnnouncementOpenAPIModel::Id).NotNull(),
                Field("announcementKind", &AnnouncementOpenAPIModel::AnnouncementKind).NotNull(),
                Field("priority", &AnnouncementOpenAPIModel::Priority).NotNull(),
                Field("availableSince", &AnnouncementOpenAPIModel::AvailableSince).NotNull(),
                Field("availableUntil", &AnnouncementOpenAPIModel::AvailableUntil),
                Field("minimumGameVersion", &AnnouncementOpenAPIModel::MinimumGameVersion),
                Field("announcementMultiLangKind", &AnnouncementOpenAPIModel::AnnouncementMultiLangKind).NotNull(),
                Field("title", &AnnouncementOpenAPIModel::Title), Field("payload", &AnnouncementOpenAPIModel::Payload));
}

// Fetches every announcement, current or not, in the service's order. Any thread may call it.
class AnnouncementClient : public ServiceClient {
 public:
  AnnouncementClient(std::string baseUrl, std::shared_ptr<net::HttpClient> httpClient);

  Task<std::vector<AnnouncementOpenAPIModel>> AnnouncementsAsync(std::stop_token stop = {}) const;
};

}  // namespace quillmoor::services
