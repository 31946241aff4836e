#pragma once

#include <vector>

#include "quillmoor/accounts/sdk/events/account_results.h"
#include "quillmoor/accounts/sdk/events/login_errors.h"
#include "quillmoor/accounts/sdk/state/sdk_state.h"
#include "quillmoor/kit/agents/sdk_callback.h"
#include "quillmoor/platform/async/stream.h"

// What the facade's routes share. Main thread only.

namespace quillmoor::accounts::detail {

bool IsPasswordType(kit::UniversalSdkType type);

// Throws for Unknown, which is what a distro without login methods has as its default.
void RequireGrantType(kit::UniversalSdkType type);

// The distro's grant types, followed by those of `additions` that it lacks.
std::vector<kit::UniversalSdkType> GrantTypesWith(std::initializer_list<kit::UniversalSdkType> additions = {});

// Throws Cancelled when the session of `token` has ended or been replaced: a reply to it is about somebody else.
void RequireSession(const std::optional<std::string>& token);

// Starts at the call.
// Sends the request now. The reply comes on the main thread, or a Timeout error 10 seconds after the subscription. A
// reply that outlives its session is a Cancelled error.
Stream<LoginReply> RequestProfile(std::vector<kit::UniversalSdkType> grantTypes);

// The success of a login: the state as it is now.
LoginResult LoggedIn();

// Raises the login event for the result of a call to the service; `attempt` is its payload in case of success. A
// failure carries the service's own code, where the result has the mapped one.
void RaiseLoginEvent(const LoginResult& result, const AccountSuccessResult& attempt);

// Does nothing when the type has no agent.
void LogOutOfChannel(kit::UniversalSdkType type);

std::exception_ptr ExceptionOf(const kit::SdkError& error);

}  // namespace quillmoor::accounts::detail
