#pragma once

#include <memory>

#include "quillmoor/accounts/sdk/events/login_errors.h"
#include "quillmoor/accounts/sdk/options/login_options.h"
#include "quillmoor/platform/async/stream.h"

namespace quillmoor::accounts {

// Logs in with the phone number of the device, which the carrier confirms so that the player types nothing. Own it by
// a shared_ptr. Main thread only. Without the plug-in the streams end with an error.
class OneKeyAuth : public std::enable_shared_from_this<OneKeyAuth> {
 public:
  // Whether the device and its SIM have passed a check in this run.
  static bool IsSupported();

  // Whether the plug-in accepted the key during `Initialize`.
  bool IsInitialized() const { return _initialized; }

  // Hands over the key, checks the device and preloads the login page, in the background, as far as each step works.
  void Initialize();

  // Starts for each subscriber.
  // Makes up for what `Initialize` left undone, and yields whether a login can go ahead.
  Stream<bool> PrepareLogin() const;

  // Starts at the call.
  // Raises the login event only when it has got as far as asking the service.
  Stream<LoginResult> Login(const LoginOptions& options) const;

  void AccelerateLoginPage() const;

 private:
  static Task<> StartUp(std::shared_ptr<OneKeyAuth> self);

  bool _initialized = false;
};

}  // namespace quillmoor::accounts
