/*
 * Declares one client class per area of the chat service, all built on a common base that fixes
 * how requests are sent. Each method starts one operation and returns a task for its typed reply.
 * The clients add no data members, and their operations are const, so one constant object can
 * serve many calls.
 */
#pragma once

#include <memory>
#include <string>

#include "quillmoor/im/api/contact_records.h"
#include "quillmoor/im/api/group_records.h"
#include "quillmoor/im/api/message_records.h"
#include "quillmoor/im/api/meta_records.h"
#include "quillmoor/services/api/service_client.h"

// The chat service's HTTP clients. They send whatever the device says of its network, and always compress large bodies.
// Any thread may call them.

namespace quillmoor::im {

// Holds what the chat clients have in common, so a change to its constructor's settings reaches
// all five of them.
class ChatServiceClient : public services::ServiceClient {
 public:
  ChatServiceClient(std::string baseUrl, std::shared_ptr<net::HttpClient> httpClient);
};

// Operations on the relations between the own user and others. The inherited constructor takes the
// same base URL and HTTP client as the base.
class ContactClient : public ChatServiceClient {
 public:
  using ChatServiceClient::ChatServiceClient;

  // The default `stop` belongs to no stop source, so such a call cannot be cancelled through it.
  // The same holds for the other methods.
  Task<ContactList> GetAllContactsAsync(std::stop_token stop = {}) const;
  Task<ContactList> GetContactsByIdsAsync(const QueryContactRequest& body, std::stop_token stop = {}) const;
  Task<AddFriendResponse> AddFriendAsync(const AddFriendRequest& body, std::stop_token stop = {}) const;
  Task<AddFriendResponse> DeclineFriendRequestAsync(const AddFriendRequest& body, std::stop_token stop = {}) const;
  Task<RemoveFriendResponse> RemoveFriendAsync(const RemoveFriendRequest& body, std::stop_token stop = {}) const;
  Task<BlockUnblockContactResponse> BlockContactAsync(const BlockUnblockContactRequest& body,
                                                      std::stop_token stop = {}) const;
  Task<BlockUnblockContactResponse> UnblockContactAsync(const BlockUnblockContactRequest& body,
                                                        std::stop_token stop = {}) const;
  // The batch calls take several user ids in one request, where the calls above take one.
  Task<BatchContactRelationResponse> BatchAcceptFriendRequestAsync(const BatchContactUpdateRequest& body,
                                                                   std::stop_token stop = {}) const;
  Task<BatchContactRelationResponse> BatchDeclineFriendRequestAsync(const BatchContactUpdateRequest& body,
                                                                    std::stop_token stop = {}) const;
};

// Operations on the own profile. The two fetching calls take no body, so the caller names no user.
class ProfileClient : public ChatServiceClient {
 public:
  using ChatServiceClient::ChatServiceClient;

  Task<FetchProfileResponse> FetchMyProfileAsync(std::stop_token stop = {}) const;
  Task<UpdateProfileResponse> CreateProfileAsync(const UpdateProfileRequest& body, std::stop_token stop = {}) const;
  Task<UpdateProfileResponse> UpdateMyProfileAsync(const UpdateProfileRequest& body, std::stop_token stop = {}) const;
  // The misspelt return type is an existing alias and must be written this way to compile.
  Task<UpdateMasterStatusReponse> UpdateMasterStatusAsync(const UpdateMasterStatusRequest& body,
                                                          std::stop_token stop = {}) const;
  Task<AvailableAvatarsResponse> ListAvailableAvatarsAsync(std::stop_token stop = {}) const;
};

// Both operations return `ListGroupResponse`, so code that reads groups can be shared.
class GroupClient : public ChatServiceClient {
 public:
  using ChatServiceClient::ChatServiceClient;

  Task<ListGroupResponse> ListMyGroupsAsync(std::stop_token stop = {}) const;
  Task<ListGroupResponse> GetGroupInfoAsync(const GetGroupInfoRequest& body, std::stop_token stop = {}) const;
};

class MessageClient : public ChatServiceClient {
 public:
  using ChatServiceClient::ChatServiceClient;

  Task<FetchRecentMessagesResponse> FetchRecentMessagesAsync(const FetchRecentMessagesRequest& body,
                                                             std::stop_token stop = {}) const;
  // The one operation here whose task carries no value.
  Task<> MarkMessagesReadAsync(const MarkMessagesReadRequest& body, std::stop_token stop = {}) const;
};

// Takes no request records: what it fetches does not depend on any argument but the stop token.
class MetaClient : public ChatServiceClient {
 public:
  using ChatServiceClient::ChatServiceClient;

  Task<MetaLocalizations> FetchLocalizationsAsync(std::stop_token stop = {}) const;
  Task<IMClientSettings> FetchSettingsAsync(std::stop_token stop = {}) const;
};

}  // namespace quillmoor::im
