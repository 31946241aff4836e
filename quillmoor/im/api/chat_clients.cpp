/*
 * Turns each chat operation into one HTTP request: a method passes its fixed path, its body if it
 * has one and the stop token to the inherited `Post` or `Get`, and returns the resulting task. The
 * template argument names the record that the reply is read into. The methods keep no state
 * between calls, so none depends on another having run first.
 */
#include "quillmoor/im/api/chat_clients.h"

namespace quillmoor::im {

// Both arguments are moved on to the base, and this class adds no members of its own.
ChatServiceClient::ChatServiceClient(std::string baseUrl, std::shared_ptr<net::HttpClient> httpClient)
    : ServiceClient(
          std::move(baseUrl), std::move(httpClient),
          {.Namespace = "Quillmoor.IM", .WhenOffline = services::OfflineRule::Unchecked, .AlwaysCompresses = true}) {}

// Reads go out as `Post` too, here without a body; only `MetaClient` uses `Get`.
Task<ContactList> ContactClient::GetAllContactsAsync(std::stop_token stop) const {
  return Post<ContactList>("/im/Contact/GetAllContacts", stop);
}

// Gives the same record as `GetAllContactsAsync`, so callers can handle both replies alike.
Task<ContactList> ContactClient::GetContactsByIdsAsync(const QueryContactRequest& body, std::stop_token stop) const {
  return Post<ContactList>("/im/Contact/GetContactsByIds", body, stop);
}

Task<AddFriendResponse> ContactClient::AddFriendAsync(const AddFriendRequest& body, std::stop_token stop) const {
  return Post<AddFriendResponse>("/im/Contact/AddFriend", body, stop);
}

// Shares its body and reply types with `AddFriendAsync`. The path alone tells the two apart, so
// the compiler cannot notice a mix-up.
Task<AddFriendResponse> ContactClient::DeclineFriendRequestAsync(const AddFriendRequest& body,
                                                                 std::stop_token stop) const {
  return Post<AddFriendResponse>("/im/Contact/DeclineFriendRequest", body, stop);
}

// The request and reply names are aliases of the `AddFriend` records, so the JSON has the same
// form.
Task<RemoveFriendResponse> ContactClient::RemoveFriendAsync(const RemoveFriendRequest& body,
                                                            std::stop_token stop) const {
  return Post<RemoveFriendResponse>("/im/Contact/RemoveFriend", body, stop);
}

// The reply carries the relation as a value, so a caller can take the new state from it rather
// than assume one.
Task<BlockUnblockContactResponse> ContactClient::BlockContactAsync(const BlockUnblockContactRequest& body,
                                                                   std::stop_token stop) const {
  return Post<BlockUnblockContactResponse>("/im/Contact/BlockContact", body, stop);
}

// Differs from `BlockContactAsync` in the path only.
Task<BlockUnblockContactResponse> ContactClient::UnblockContactAsync(const BlockUnblockContactRequest& body,
                                                                     std::stop_token stop) const {
  return Post<BlockUnblockContactResponse>("/im/Contact/UnblockContact", body, stop);
}

// Takes a list of user ids and answers with a list that pairs user ids with relations, unlike the
// single operations, whose reply is one relation without an id.
Task<BatchContactRelationResponse> ContactClient::BatchAcceptFriendRequestAsync(const BatchContactUpdateRequest& body,
                                                                                std::stop_token stop) const {
  return Post<BatchContactRelationResponse>("/im/Contact/BatchAcceptFriendRequest", body, stop);
}

Task<BatchContactRelationResponse> ContactClient::BatchDeclineFriendRequestAsync(const BatchContactUpdateRequest& body,
                                                                                 std::stop_token stop) const {
  return Post<BatchContactRelationResponse>("/im/Contact/BatchDeclineFriendRequest", body, stop);
}

Task<FetchProfileResponse> ProfileClient::FetchMyProfileAsync(std::stop_token stop) const {
  return Post<FetchProfileResponse>("/im/Profile/FetchMyProfile", stop);
}

// Creating and updating share both records; the path decides which one is asked for.
Task<UpdateProfileResponse> ProfileClient::CreateProfileAsync(const UpdateProfileRequest& body,
                                                              std::stop_token stop) const {
  return Post<UpdateProfileResponse>("/im/Profile/CreateProfile", body, stop);
}

Task<UpdateProfileResponse> ProfileClient::UpdateMyProfileAsync(const UpdateProfileRequest& body,
                                                                std::stop_token stop) const {
  return Post<UpdateProfileResponse>("/im/Profile/UpdateMyProfile", body, stop);
}

// The reply type is an alias of the request type, so it brings back a master status in the same
// form.
Task<UpdateMasterStatusReponse> ProfileClient::UpdateMasterStatusAsync(const UpdateMasterStatusRequest& body,
                                                                       std::stop_token stop) const {
  return Post<UpdateMasterStatusReponse>("/im/Profile/UpdateMasterStatus", body, stop);
}

Task<AvailableAvatarsResponse> ProfileClient::ListAvailableAvatarsAsync(std::stop_token stop) const {
  return Post<AvailableAvatarsResponse>("/im/Profile/ListAvailableAvatars", stop);
}

Task<ListGroupResponse> GroupClient::ListMyGroupsAsync(std::stop_token stop) const {
  return Post<ListGroupResponse>("/im/Group/ListMyGroups", stop);
}

// Answers with the list record of `ListMyGroupsAsync`, even though the name speaks of one group's
// info.
Task<ListGroupResponse> GroupClient::GetGroupInfoAsync(const GetGroupInfoRequest& body, std::stop_token stop) const {
  return Post<ListGroupResponse>("/im/Group/GetGroupInfo", body, stop);
}

Task<FetchRecentMessagesResponse> MessageClient::FetchRecentMessagesAsync(const FetchRecentMessagesRequest& body,
                                                                          std::stop_token stop) const {
  return Post<FetchRecentMessagesResponse>("/im/Message/FetchRecentMessages", body, stop);
}

// Uses the `Post` without a template argument: the task yields no value, and completion is all
// that a caller can wait for.
Task<> MessageClient::MarkMessagesReadAsync(const MarkMessagesReadRequest& body, std::stop_token stop) const {
  return Post("/im/Message/MarkMessagesRead", body, stop);
}

// Both operations of this client are `Get` requests and take nothing but the stop token.
Task<MetaLocalizations> MetaClient::FetchLocalizationsAsync(std::stop_token stop) const {
  return Get<MetaLocalizations>("/im/Meta/FetchLocalizations", stop);
}

Task<IMClientSettings> MetaClient::FetchSettingsAsync(std::stop_token stop) const {
  return Get<IMClientSettings>("/im/Meta/FetchSettings", stop);
}

}  // namespace quillmoor::im
