#pragma once

#include <optional>
#include <span>
#include <string>

#include "host/studio/account_book.h"
#include "host/studio/studio_message.h"

// The account service's rules, one function a route. AccountService runs them under its lock.

namespace quillmoor::host {

// What an operation sends to the player outside its reply.
struct AccountOutbox {
  std::optional<std::string> CodeTo;
  std::string Code;
  std::optional<std::string> LinkTo;
  // The user whom a login or registration let in.
  std::optional<std::int64_t> Admitted;
};

struct AccountCall {
  std::string Text(std::string_view key) const { return Body[key].Text(); }

  AccountBook& Book;
  json::Value Body;
  std::string BearerToken;
  AccountOutbox& Outbox;
};

struct AccountOperation {
  const char* Path;
  StudioReply (*Run)(const AccountCall& call);
};

std::span<const AccountOperation> AccountOperations();

StudioReply Unauthenticated();

}  // namespace quillmoor::host
