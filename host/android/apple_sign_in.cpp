/*
 * Answers Apple sign-in requests from one shared AppleSignIn. A request puts its answer in the
 * client's queue and Update delivers it, so no callback runs within the request itself. A
 * withdrawn permission goes through the same queue and keeps its place among the answers.
 */
#include "host/android/apple_sign_in.h"

#include "quillmoor/kit/agents/ios_account_agent.h"

namespace quillmoor::host {
namespace {

class Client final : public kit::AppleSignInClient {
 public:
  explicit Client(std::shared_ptr<AppleSignIn> apple) : _apple(std::move(apple)) {}

  void Login(const kit::AppleLoginRequest& request, OnCredential onCredential, OnError onError) override {
    _apple->Requests.push_back(request);
    // The credential is copied here, so a change made before Update does not reach this answer.
    Answer(std::bind_front(onCredential, _apple->Credential), onError);
  }

  void QuickLogin(const kit::AppleLoginRequest& request, OnCredential onCredential, OnError onError) override {
    Login(request, onCredential, onError);
  }

  void GetCredentialState(const std::string&, OnState onState, OnError onError) override {
    Answer(std::bind_front(onState, _apple->State), onError);
  }

  void SetRevokedHandler(OnRevoked onRevoked) override {
    _revoked = _apple->Revoke.Subscribe(
        [this, onRevoked](const std::string& text) { _pending.emplace_back(std::bind_front(onRevoked, text)); });
  }

  void Update() override {
    // The queue is emptied first, so a request made by an answer waits for the next Update instead
    // of changing the list being walked.
    for (const auto& answer : std::exchange(_pending, {})) answer();
  }

 private:
  void Answer(Action success, const OnError& onError) {
    // Taken as the request is made, not when Update delivers the answer.
    const auto error = std::exchange(_apple->NextError, std::nullopt);
    _pending.push_back(error ? Action(std::bind_front(onError, *error)) : std::move(success));
  }

  const std::shared_ptr<AppleSignIn> _apple;
  std::vector<Action> _pending;
  Subscription _revoked;
};

}  // namespace

std::shared_ptr<AppleSignIn> AppleSignIn::Install() {
  auto apple = std::make_shared<AppleSignIn>();
  kit::IOSAccountAgent::SetClientFactory([apple] { return std::make_unique<Client>(apple); });
  return apple;
}

}  // namespace quillmoor::host
