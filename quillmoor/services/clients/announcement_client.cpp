/*
 * Fetches the announcements with one GET and reads the reply as a JSON array. If that fails, the
 * message names the type as a List within this namespace.
 */
#include "quillmoor/services/clients/announcement_client.h"

namespace quillmoor::services {

AnnouncementClient::AnnouncementClient(std::string baseUrl, std::shared_ptr<net::HttpClient> httpClient)
    : ServiceClient(std::move(baseUrl), std::move(httpClient), {.Namespace = "Quillmoor.Announcement.V1"}) {}

Task<std::vector<AnnouncementOpenAPIModel>> AnnouncementClient::AnnouncementsAsync(std::stop_token stop) const {
  return Get<std::vector<AnnouncementOpenAPIModel>>("/Announcement/Announcements", stop);
}

}  // namespace quillmoor::services
