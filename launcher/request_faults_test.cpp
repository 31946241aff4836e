#include <algorithm>
#include <set>
#include <span>

#include "launcher/identity_forms.h"
#include "quillmoor/accounts/sdk/window_flows/account_sdk_controller.h"
#include "quillmoor/accounts/sdk/window_flows/password_auth_service.h"
#include "quillmoor/im/message_controller.h"
#include "quillmoor/kit/windows/common_ui_utils.h"
#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/ui/label.h"
#include "testing/launcher/tour_fixture.h"

namespace quillmoor::launcher {
namespace {

using namespace std::chrono_literals;
using accounts::AccountSdkController;
using accounts::FlowResult;
using host::StudioReply;

constexpr const char* kPassword = "towers5678";
constexpr const char* kStarted = "Started; the season is Winter siege";
constexpr const char* kEntered = "Player";
constexpr const char* kLoggedIn = "Logged in ";
constexpr const char* kDone = "Done";
constexpr const char* kDeclined = "Declined";
constexpr const char* kToast = "Toast";
constexpr const char* kRetryDialog = "Dialog: 获取实名信息异常";
// How the log tells of a heartbeat's outcome, but not of its start.
constexpr const char* kHeartBeat = "[AntiAddictionPolicy_ChinaMainLand] HeartBeat ";
constexpr const char* kHeartBeatSucceeded = "[AntiAddictionPolicy_ChinaMainLand] HeartBeat Success";
constexpr const char* kHeartBeatFailed = "[AntiAddictionPolicy_ChinaMainLand] HeartBeat Fail";
constexpr Duration kHeartBeatInterval = 300s;
constexpr const char* kPollFailed = "[MT]GetNotifyAttachmentsObservable By MailClaimTopic Fail";
constexpr Duration kPollingWaits[] = {1s, 2s};
constexpr Duration kRetryPause[] = {2s};
// Longer than any timeout.
constexpr Duration kLongWait = 190s;

Task<std::string> LineFor(Task<FlowResult> flow, std::string success) {
  const auto result = co_await flow;
  co_return result.Ok ? success : kDeclined;
}

bool HasLine(Tour& tour, std::string_view beginning) {
  return std::ranges::any_of(tour.Game().Lobby().Journal(),
                             [&](const auto& line) { return line.starts_with(beginning); });
}

// A player who is new to the studio, at a newly installed game. Every outcome is a line of the lobby's journal: where
// the game writes none, the player writes down what it sees, or what the log says, instead.
class Player {
 public:
  Player(Tour& tour, int number) : _tour(tour), _number(number * 100) {
    _studio.SetTime({DateTime(2025, 3, 7, 19, 10), 8h});
    _tour.Reinstall();
    _tour.Expect(kStarted);
    _tour.BeforeFrame = [this] {
      Hurry();
      WriteDownWhatIsShown();
    };
  }
  ~Player() {
    _tour.BeforeFrame = [] {};
  }

  // Where an attempt begins.

  void Nobody() {}
  void Unverified() { _id = _studio.Accounts.AddUser(_account = NewPhone(), kPassword); }
  void Adult() { BornIn(1990); }
  void Minor() { BornIn(2012); }
  void Vietnamese() {
    UnverifiedVietnamese();
    _studio.Idcheck.SetVietnamIdentity(_id, NewYearOf(2000));
  }
  void InGame() {
    Adult();
    LogIn();
    _tour.Expect(kEntered);
    AwaitMessages(1);
  }
  void AtMailbox() {
    InGame();
    ReportLog(kPollFailed);
    _hurries = kPollingWaits;
  }
  // Between 20:00 and 21:00 on a Friday, after the first heartbeat.
  void PlayingMinor() {
    _studio.SetTime({DateTime(2025, 3, 7, 20, 10), 8h});
    Minor();
    ReportLog(kHeartBeat);
    LogIn();
    _tour.Until("the first heartbeat", [&] { return HasLine(_tour, kEntered) && HasLine(_tour, kHeartBeatSucceeded); });
    while (_tour.HasUnreadLine()) _tour.NextLine();
  }
  void AtForm() {
    Unverified();
    LogIn();
    FillIdentity(_tour, "张三", "110101199003070011");
    ReportToasts();
  }
  void AtVietnamForm() {
    UnverifiedVietnamese();
    LogIn();
    FillVietnamIdentity(_tour, _account);
    ReportToasts();
  }

  // The attempts. A request that fails may still have used up its code or its mail, so each brings new ones.

  void Launch() { _tour.Launch(); }
  void Relaunch() {
    _tour.Launch();
    ReportToasts();
    _tour.Expect(kStarted);
  }
  void SendCode() {
    _tour.Pass(1min);
    Report(AccountSdkController::SendSmsCode(NewPhone()));
    _tour.Click("AgreeBtn", ".");
  }
  void VerifyCode() {
    _account = NewPhone();
    Report(AccountSdkController::VerifySmsCode(_account, NewCode()));
  }
  void Register() {
    _account = NewPhone();
    Report(AccountSdkController::PhoneRegiste(_account, NewCode(), kPassword, kPassword));
  }
  void ResetPassword() {
    Unverified();
    Report(AccountSdkController::PhoneChangePassword(_account, kPassword, kPassword, NewCode()));
  }
  // From here on the player writes down the title of each dialog that the game or the library opens.
  void LogIn() {
    if (accounts::AccountStateManager::Instance().HasLoggedIn()) {
      AccountSdkController::LogoutAll();
      _tour.Expect("Logged out");
    }
    _readsDialogs = true;
    // The game writes the login's outcome itself.
    AccountSdkController::EmailOrPhoneLogin(_account, kPassword).Forget();
  }
  void SendForm() { _tour.Click("VerifyRealNameView", "content/buttonGroup/confirmButton"); }
  void SendVietnamForm() { _tour.Click("VerifyRealNameViewVietnam", "content/buttonGroup/submitButton"); }
  void ReadNews() { _tour.Press("News"); }
  void Redeem() {
    const auto code = fmt::format("GIFT{}", ++_number);
    _studio.GiftCodes.AddCode(code, "gold");
    _tour.Type("Lobby", "Panel/Shop/Code", code);
    _tour.Press("Redeem");
  }
  void ClaimMail() {
    _studio.Mail.Send(_id, {.Title = "Wood", .Attachments = {{"wood", 1}}});
    _tour.Press("Mail");
  }
  void ReadMessage() {
    if (Scene::Find("Conversation")) _tour.Click("Conversation", "Close");
    _studio.Chat.Send(Studio::kFriend, _id, "Hello");
    _tour.Game().Chat()->MessageController().FetchMessages(false);
    AwaitMessages(++_messages);
    _tour.Press("Chat");
  }
  // The heartbeat keeps a schedule of its own.
  void AwaitHeartBeat() { _tour.Clock().Advance(kHeartBeatInterval); }

  // What brings the next attempt after a dialog, which pauses before it.
  void PressRetry() {
    _hurries = kRetryPause;
    _tour.Click("QM_PopWindow", "content/confirmButton");
  }

  // Where a toast is all that tells of a failure. A success has one too, beside its line.
  bool ReportsToasts = true;

 private:
  void AwaitMessages(int count) {
    _tour.Until("the messages", [&] {
      const auto conversations = _tour.Game().Chat()->MessageController().GetConversations();
      return !conversations.empty() && conversations.front()->TotalMessageCount == count;
    });
  }

  static std::int64_t NewYearOf(int year) { return Instant(DateTime(year, 1, 1), 8h).ToUnixSeconds(); }

  void BornIn(int year) {
    Unverified();
    _studio.Idcheck.SetIdentity(_id, NewYearOf(year));
  }
  void UnverifiedVietnamese() {
    _id = _studio.Accounts.AddUser(_account = fmt::format("an{}@example.com", ++_number), kPassword);
  }

  std::string NewPhone() { return fmt::format("+86 138{:08}", ++_number); }
  std::string NewCode() {
    const auto sent = accounts::PasswordAuthService::SendSmsCode(_account);
    _tour.Until("the code", [&] { return sent.IsDone(); });
    return _studio.Accounts.CodeFor(_account);
  }

  void Report(Task<FlowResult> flow, std::string success = kDone) {
    _tour.Game().Lobby().Report(LineFor(std::move(flow), std::move(success))).Forget();
  }
  void ReportToasts() {
    _toasts = accounts::CommonUiUtil::ShowMsgAction().Subscribe([this](const auto&, const auto& message, float) {
      if (ReportsToasts) _tour.Game().Lobby().Write(fmt::format("{}: {}", kToast, message));
    });
  }
  // Where the log is all that tells of an outcome: each line that begins so.
  void ReportLog(std::string beginning) {
    _logging = OnLog().Subscribe([logged = _logged, beginning](const LogEntry& entry) {
      if (entry.Message.starts_with(beginning)) logged->With([&](auto& lines) { lines.emplace_back(entry.Message); });
    });
  }
  // A timer that has been set since the clock last moved is due in exactly its delay.
  void Hurry() {
    for (const auto wait : _hurries) {
      if (_tour.Clock().HasTimerIn(wait)) _tour.Clock().Advance(wait);
    }
  }
  void WriteDownWhatIsShown() {
    for (const auto& line : _logged->Exchange({})) _tour.Game().Lobby().Write(line);
    if (!_readsDialogs) return;
    for (auto* dialog : Scene::FindComponents<kit::QMPopWindowView>()) {
      if (std::ranges::count(_dialogsRead, Weak(dialog)) > 0) continue;
      _dialogsRead.emplace_back(dialog);
      _tour.Game().Lobby().Write("Dialog: " + ui::Find<ui::Label>(dialog->Object(), "title").Text());
    }
  }

  Tour& _tour;
  Studio& _studio = _tour.Studio();
  int _number;
  std::string _account;
  std::int64_t _id = 0;
  int _messages = 1;
  Subscription _toasts;
  // From any thread, until the next frame.
  std::shared_ptr<Guarded<std::vector<std::string>>> _logged = std::make_shared<Guarded<std::vector<std::string>>>();
  Subscription _logging;
  bool _readsDialogs = false;
  // The waits that the player lets pass at once.
  std::span<const Duration> _hurries;
  std::vector<Weak<kit::QMPopWindowView>> _dialogsRead;
};

struct Errand {
  void (Player::*Prepare)();
  void (Player::*Attempt)();
  const char* Success;
};

constexpr Errand kStartUp{&Player::Nobody, &Player::Launch, kStarted};
constexpr Errand kEntry{&Player::Adult, &Player::LogIn, kEntered};
constexpr Errand kMinorsEntry{&Player::Minor, &Player::LogIn, "May not play, code 505"};
constexpr Errand kVietnamEntry{&Player::Vietnamese, &Player::LogIn, kEntered};
constexpr Errand kMail{&Player::AtMailbox, &Player::ClaimMail, "Received"};

// What the errand wants of the reply. One that needs nothing ends without waiting for it.
enum class Need { Body, Status, Nothing };

struct Request {
  const char* Path;
  Errand Within;
  // How the line begins that tells of the failure.
  const char* Failure;
  Need Needs = Need::Body;
  // What brings the next attempt, where that is not the errand's attempt again.
  void (Player::*Retry)() = nullptr;
};

void PrintTo(const Request& request, std::ostream* out) {
  *out << request.Path;
}

constexpr Request kRequests[] = {
    {"/Distro/Setting", kStartUp, kStarted},
    {"/Configurator/Configurations", kStartUp, "Started; the season is unknown"},
    {"/UserAuth/SendVerificationCode", {&Player::Nobody, &Player::SendCode, kDone}, kDeclined, Need::Status},
    {"/UserAuth/ValidateVerificationCode", {&Player::Nobody, &Player::VerifyCode, kDone}, kDeclined, Need::Status},
    {"/UserAuth/RegisterByPhone", {&Player::Nobody, &Player::Register, kDone}, kDeclined},
    {"/UserAuth/ResetPasswordByPhone", {&Player::Nobody, &Player::ResetPassword, kDone}, kDeclined, Need::Status},
    {"/UserAuth/Login", kEntry, "Not logged in"},
    {"/Time/UtcNow", kEntry, "Failed"},
    {"/Idcheck/Validate", {&Player::AtForm, &Player::SendForm, kEntered}, kToast},
    {"/game/RealNameVacation/VacationAndWorkdayConfig.data", kMinorsEntry, kMinorsEntry.Success},
    {"/Idcheck/ValidateVN", {&Player::AtVietnamForm, &Player::SendVietnamForm, kEntered}, kToast},
    {"/Idcheck/LoginHistoryVN", kVietnamEntry, kEntered, Need::Nothing},
    {"/Idcheck/GetGameTime", kVietnamEntry, kEntered},
    {"/im/Contact/GetAllContacts", kEntry, "Failed: The chat is down"},
    {"/im/Profile/FetchMyProfile", kEntry, "Failed: The chat is down"},
    {"/im/Meta/FetchSettings", kEntry, "Failed: The chat is down"},
    {"/im/Meta/FetchLocalizations", kEntry, "Failed: The chat is down"},
    {"/im/Group/ListMyGroups", kEntry, "Failed: The chat is down"},
    {"/im/Message/FetchRecentMessages", kEntry, kEntered, Need::Nothing},
    {"/im/Message/MarkMessagesRead", {&Player::InGame, &Player::ReadMessage, "Chat:"}, "Chat:", Need::Nothing},
    {"/Announcement/Announcements", {&Player::Nobody, &Player::ReadNews, "News: 北门已经开放"}, "Failed"},
    {"/v1/GiftCode/Exchange", {&Player::InGame, &Player::Redeem, "Redeemed gold"}, "Not redeemed"},
    {"/Mail/GetMails", kMail, "Failed"},
    {"/Mail/AcceptAttachments", kMail, "Not claimed"},
    // The renewal of a kept session, which then falls back to the login window.
    {"/UserProfile/GetUserProfile", {&Player::InGame, &Player::Relaunch, kEntered}, "Toast: 登录失败"},
    {"/Idcheck/GetIdentity", kEntry, kRetryDialog, Need::Body, &Player::PressRetry},
    {"/Idcheck/GetIdentityVN", kVietnamEntry, kRetryDialog, Need::Body, &Player::PressRetry},
    {"/Idcheck/SessionHeartBeat",
     {&Player::PlayingMinor, &Player::AwaitHeartBeat, kHeartBeatSucceeded},
     kHeartBeatFailed,
     Need::Status},
    // Once the claim's polling run has spent its retries.
    {"/Game/TakeClaimedItems", kMail, kPollFailed},
};

class RequestFaultsTest : public test::TourFixture, public testing::WithParamInterface<Request> {
 protected:
  void Begin() {
    _player.emplace(_tour, ++_players);
    (*_player.*_request.Within.Prepare)();
  }

  void Attempt(void (Player::*how)()) {
    _sentBefore = Server().Count(_request.Path);
    (*_player.*how)();
  }
  void Attempt() { Attempt(_request.Within.Attempt); }

  void AwaitRequest() {
    _tour.Until("the request", [&] { return Server().Count(_request.Path) > _sentBefore; });
  }

  // A login that works is told of before what comes of it, which is the outcome.
  std::string NextOutcome() {
    auto line = _tour.NextLine();
    return line.starts_with(kLoggedIn) ? _tour.NextLine() : line;
  }

  void ExpectOnlyOutcome(const char* beginning) {
    EXPECT_THAT(NextOutcome(), testing::StartsWith(beginning));
    _tour.Pass(500ms);
    EXPECT_EQ(Scene::Find("ui_loading"), nullptr);
    AwaitRequest();
    while (_tour.HasUnreadLine()) {
      if (const auto line = _tour.NextLine(); !line.starts_with(kLoggedIn))
        ADD_FAILURE() << "A second outcome: " << line;
    }
  }

  void ExpectNextAttemptToWork() {
    Server().ClearFaults();
    _player->ReportsToasts = false;
    _tour.Pass(kPause);
    Attempt(_request.Retry ? _request.Retry : _request.Within.Attempt);
    ExpectOnlyOutcome(_request.Within.Success);
  }

  void Survive(const char* fault, const char* outcome, const std::function<void(host::StudioServer&)>& order) {
    SCOPED_TRACE(fault);
    Begin();
    order(Server());
    Attempt();
    ExpectOnlyOutcome(outcome);
    ExpectNextAttemptToWork();
  }

  const Request& _request = GetParam();
  std::optional<Player> _player;
  int _players = 0;
  int _sentBefore = 0;
};

TEST_P(RequestFaultsTest, ABadReplyGivesOneOutcomeAndTheNextAttemptWorks) {
  constexpr int kAlways = host::StudioServer::kAlways;
  const auto path = _request.Path;
  const auto withBadBody = _request.Needs == Need::Status ? _request.Within.Success : _request.Failure;
  Survive("dropped", _request.Failure, [=](auto& server) { server.Cut(path, {}, kAlways); });
  Survive("reset", _request.Failure, [=](auto& server) { server.Reset(path, kAlways); });
  Survive("cut", withBadBody, [=](auto& server) { server.Cut(path, 1, kAlways); });
  Survive("500", _request.Failure,
          [=](auto& server) { server.ReplyWith(path, StudioReply::Text("Oops", 500), kAlways); });
  Survive("garbage", withBadBody,
          [=](auto& server) { server.ReplyWith(path, StudioReply::Text("<\xFF{\"a\":"), kAlways); });
}

TEST_P(RequestFaultsTest, AStallTimesOutAndTheNextAttemptWorks) {
  Begin();
  auto hold = Server().Hold(_request.Path, host::HoldPoint::BeforeReply);
  Attempt();
  // The clock leaps only while the request is out, so that nothing which follows it times out as well.
  const bool awaited = _request.Needs != Need::Nothing;
  if (!awaited) ExpectOnlyOutcome(_request.Failure);
  int timedOut = 0;
  do {
    _tour.Until("the request", [&] { return hold.Arrived() > timedOut || (timedOut > 0 && _tour.HasUnreadLine()); });
    if (hold.Arrived() > timedOut) {
      timedOut = hold.Arrived();
      _tour.Clock().Advance(kLongWait);
    }
  } while (awaited && !_tour.HasUnreadLine());
  if (awaited) ExpectOnlyOutcome(_request.Failure);
  hold.Release();
  ExpectNextAttemptToWork();
}

using RequestInFlightTest = RequestFaultsTest;

TEST_P(RequestInFlightTest, TheAppQuitsAndStartsAgain) {
  Begin();
  const auto hold = Server().Hold(_request.Path, host::HoldPoint::InsideBody, 1);
  Attempt();
  _tour.Until("the request", [&] { return hold.Arrived() > 0; });
  _tour.Launch();
  _tour.Expect(kStarted);
}

std::string NameOf(const testing::TestParamInfo<Request>& info) {
  std::string name = info.param.Path;
  std::erase_if(name, [](char letter) { return letter == '/' || letter == '.'; });
  return name;
}

INSTANTIATE_TEST_SUITE_P(EveryRequest, RequestFaultsTest, testing::ValuesIn(kRequests), NameOf);
INSTANTIATE_TEST_SUITE_P(EveryRequest, RequestInFlightTest, testing::ValuesIn(kRequests), NameOf);

using RequestTableTest = test::TourFixture;

TEST_F(RequestTableTest, HoldsEveryRequestOfTheTour) {
  PlayWithoutDrawing(TourSteps());
  std::set<std::string> missing;
  for (const auto& request : Server().Requests()) missing.insert(request.Path);
  for (const auto& request : kRequests) missing.erase(request.Path);
  EXPECT_THAT(missing, testing::IsEmpty());
}

}  // namespace
}  // namespace quillmoor::launcher
