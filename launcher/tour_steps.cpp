/*
 * Plays a fixed list of scripted scenes against the launcher, from the first start to a login
 * through the Vietnam form. The steps run in the order of the table and lean on what earlier ones
 * left behind: accounts, passwords, the open window, the clock and the chat's counts. A step acts
 * through the widgets, then waits for a window, a journal line or a condition before it goes on,
 * as replies arrive over later frames. Moving or dropping a step therefore means checking the
 * state that its successors begin with.
 */
#include "host/desktop/player.h"
#include "launcher/identity_forms.h"
#include "launcher/tour.h"
#include "quillmoor/im/message_controller.h"
#include "quillmoor/kit/agents/agent_hub.h"
#include "quillmoor/platform/ui/canvas.h"

namespace quillmoor::launcher {
namespace {

using namespace std::chrono_literals;

// Registered through the forms during the run, whereas the other two accounts are added straight
// to the studio.
constexpr std::string_view kAdult = "13800138000";
constexpr std::string_view kMinor = "13900139000";
constexpr const char* kVietnamese = "an@example.com";
// Holds only between Register and ResetPassword. Every login in the tour types kPassword.
constexpr const char* kFirstPassword = "walls1234";
constexpr const char* kPassword = "towers5678";

// The studio keys phone accounts with the country prefix, while the forms are typed without it:
// "13800138000" becomes "+86 13800138000".
std::string AccountOf(std::string_view phone) {
  return "+86 " + std::string(phone);
}

// On a Friday minors may play from 20:00 to 21:00.
Instant FridayInChina(int hour) {
  // Ten past the hour, at China's offset of eight hours. So 19 gives 19:10, before the minors'
  // hour, and 20 gives 20:10, inside it.
  return {DateTime(2025, 3, 7, hour, 10), 8h};
}

void Require(bool holds, const char* failure) {
  if (!holds) throw Error(ErrorKind::General, failure);
}

// Takes the code from the studio instead of from a text message. It looks up the adult's number
// only, so it suits no form that was filled in for another account.
void TypeCode(Tour& tour, std::string_view window, std::string_view field) {
  const auto code = [&] { return tour.Studio().Accounts.CodeFor(AccountOf(kAdult)); };
  tour.Until("the verification code", [&] { return !code().empty(); });
  tour.Type(window, field, code());
}

// Clicks only while the checkmark is hidden, so that consent already given is not toggled away.
void AgreeToPrivacy(Tour& tour, std::string_view window, const std::string& toggle) {
  if (!host::IsShown(tour.Window(window), toggle + "/Background/Checkmark")) tour.Click(window, toggle + "/Background");
}

// The login window may be open already, as it is after a registration, so the lobby's button is
// pressed only when the window is missing.
void OpenLogin(Tour& tour) {
  tour.Pass(kPause);
  if (!Scene::Find("AccountLoginView")) tour.Press("Login");
}

// Stops short of the login button, so that a caller can take a picture of the filled form first.
// The account must have kPassword by now.
void FillLogin(Tour& tour, std::string_view account) {
  const bool byEmail = account.find('@') != account.npos;
  const std::string form = "AccountLoginContent/";
  OpenLogin(tour);
  tour.Click("AccountLoginView", form + "LoginWayContent/" + (byEmail ? "SelectEmail" : "SelectPhone"));
  tour.Type("AccountLoginView", form + (byEmail ? "EmailContent" : "AccountContent") + "/AccountInputField", account);
  tour.Type("AccountLoginView", form + "PasswordContent/PasswordInputField", kPassword);
  AgreeToPrivacy(tour, "AccountLoginView", form + "PrivacyTog");
}

void LogIn(Tour& tour, std::string_view account) {
  FillLogin(tour, account);
  tour.Click("AccountLoginView", "AccountLoginContent/LoginBtn");
}

void LogOut(Tour& tour) {
  tour.Pass(kPause);
  tour.Press("Logout");
  tour.Expect("Logged out");
}

// Total first, then unread, of the first conversation alone. Without a conversation both are zero.
std::pair<int, int> ChatCounts(Tour& tour) {
  const auto conversations = tour.Game().Chat()->MessageController().GetConversations();
  if (conversations.empty()) return {};
  return {conversations.front()->TotalMessageCount.load(), conversations.front()->UnreadCount.load()};
}

// A wake-up that is sent before the client has subscribed is lost, so the friend keeps knocking.
void AwaitChatCounts(Tour& tour, int total, int unread) {
  // Knocks only while the total is too low, then waits for both counts to match exactly. For (4,
  // 1) it wakes the client at a total of 3 and stops at 4. A total above the wanted one never
  // matches.
  tour.Until("the chat's counts", [&] {
    if (ChatCounts(tour).first < total) tour.Studio().Chat.Wake(tour.Game().Chat()->UserId);
    return ChatCounts(tour) == std::pair(total, unread);
  });
}

void StartUp(Tour& tour) {
  // Set before the launch, so that the app starts at 19:10. RefuseMinor later counts on the hour
  // still being too early.
  tour.Studio().SetTime(FridayInChina(19));
  tour.Launch();
  tour.Window("Consent");
  tour.Screenshot("consent_screen");
  tour.AgreeToConsent();
  tour.Expect("Started; the season is Winter siege");
  Require(!tour.Game().Phone().Java->Calls("callLinkAgent").empty(), "no agent was linked");
  tour.Screenshot("lobby");
}

void ReviewConsent(Tour& tour) {
  tour.Press("Privacy");
  // This reference is used again after the "Consent" window is dismissed, so "bg" has to stay open
  // until the last click.
  auto& agreements = ui::Child(tour.Window("bg"), "Scroll View/Viewport/Content");
  tour.Screenshot("consent");
  host::Click(agreements, "item");
  tour.Click("Consent", "Cancel");
  host::Click(*agreements.Children().back());
  tour.Window("Browser");
  tour.Screenshot("web_view");
  tour.Click("Browser", "Page/Close");
  tour.Click("bg", "close");
}

// The code confirmed in step 1 leads to the password fields of step 2. The step ends with the
// login window open, and ResetPassword starts from there.
void Register(Tour& tour) {
  constexpr std::string_view kForm = "TwoStepRegiste";
  OpenLogin(tour);
  tour.Click("AccountLoginView", "SundryContent/GotoPhoneRegisteViewBtn");
  tour.Type(kForm, "Step1/PhoneNumberInputField", kAdult);
  AgreeToPrivacy(tour, kForm, "Step1/PrivacyTog");
  tour.Click(kForm, "Step1/SendSmsBtn");
  tour.Window("AgreeBtn");
  tour.Screenshot("send_code");
  tour.Click("AgreeBtn", ".");
  TypeCode(tour, kForm, "Step1/SmsInputField");
  // Lets the toast go before the picture, and the click limiter forget before the next button.
  tour.Pass(kPause);
  tour.Screenshot("register");
  tour.Click(kForm, "Step1/ConfirmSmsBtn");
  tour.Type(kForm, "Step2/PasswordInputField", kFirstPassword);
  tour.Type(kForm, "Step2/ConfirmPasswordInputField", kFirstPassword);
  tour.Click(kForm, "Step2/SetPasswordBtn");
  tour.Window("AccountLoginView");
}

// Needs the account that Register made, and replaces its password with the one that all logins
// use.
void ResetPassword(Tour& tour) {
  constexpr std::string_view kForm = "AccountChangePasswordView";
  // A minute must lie between two codes.
  tour.Pass(1min);
  tour.Click("AccountLoginView", "SundryContent/GotoChangePasswordViewBtn");
  tour.Type(kForm, "Content/AccountInputField", kAdult);
  tour.Click(kForm, "Content/SendSmsContent/SendSmsBtn");
  tour.Click("AgreeBtn", ".");
  TypeCode(tour, kForm, "Content/SendSmsContent/SmsInputField");
  tour.Type(kForm, "Content/PasswordContent/PasswordInputField", kPassword);
  tour.Type(kForm, "Content/ConfirmPasswordInputField", kPassword);
  tour.Pass(kPause);
  tour.Screenshot("reset_password");
  tour.Click(kForm, "Content/ConfirmChangePasswordBtn");
  tour.Click("AgreeBtn", ".");
}

void LogInAsAdult(Tour& tour) {
  FillLogin(tour, kAdult);
  tour.Screenshot("login");
  tour.Click("AccountLoginView", "AccountLoginContent/LoginBtn");
  // Digits 7 to 14 of a Chinese identity number are the date of birth: 1990-03-07 here, which
  // makes an adult in 2025.
  FillIdentity(tour, "张三", "110101199003070011");
  tour.Screenshot("real_name");
  tour.Click("VerifyRealNameView", "content/buttonGroup/confirmButton");
  tour.Expect("Player");
  tour.Pass(kPause);
}

void ShowAccountPage(Tour& tour) {
  tour.Click("AccountInformationBtn", ".");
  tour.Window("AccountInformationView");
  tour.Pass(1s);
  tour.Screenshot("account");
  tour.Click("AccountInformationView", "EmailLoginRegisteContent/ExplainContent/Title/ExitBtn");
}

void ReadNews(Tour& tour) {
  tour.Press("News");
  tour.Expect("News: 北门已经开放");
  tour.Pass(1s);
  tour.Screenshot("news");
  tour.Click("confirmButton", ".");
}

// The code is typed once and sent twice. Waiting for the first reply makes sure that the second
// request meets a code already used.
void RedeemTwice(Tour& tour) {
  tour.Type("Lobby", "Panel/Shop/Code", Studio::kGiftCode);
  tour.Press("Redeem");
  tour.Expect("Redeemed 100 gold");
  tour.Press("Redeem");
  tour.Expect("Not redeemed, 20000");
}

void ClaimMail(Tour& tour) {
  tour.Press("Mail");
  tour.Expect("Received 50 stone");
}

// Two messages are sent here and three awaited, so one more has to come from elsewhere. Opening
// the conversation brings the unread count to 0. The last message is sent after it is closed,
// which leaves 4 and 1 for Restart to find.
void Chat(Tour& tour) {
  const auto player = tour.Game().Chat()->UserId;
  tour.Studio().Chat.Send(player, Studio::kFriend, "城墙修好了，还缺弓箭手。");
  tour.Studio().Chat.Send(Studio::kFriend, player, "我带一队过来，八点见！");
  tour.Until("the messages", [&] {
    tour.Studio().Chat.Wake(player);
    return ChatCounts(tour).first == 3;
  });
  tour.Press("Chat");
  AwaitChatCounts(tour, 3, 0);
  tour.Screenshot("chat");
  tour.Click("Conversation", "Close");
  tour.Studio().Chat.Send(Studio::kFriend, player, "出发了。");
  AwaitChatCounts(tour, 4, 1);
}

void WatchTown(Tour& tour) {
  // Looks the sprite up anew at each call, since the comparison below needs the one shown after
  // the click.
  const auto picture = [&] { return ui::Find<ui::Image>(tour.Window("Lobby/Town"), "Picture").Sprite; };
  tour.Press("Town");
  tour.Pass(1250ms);
  tour.Screenshot("town");
  const auto withEffects = picture();
  tour.Click("Lobby/Town", "Effects");
  tour.Screenshot("town_plain");
  Require(withEffects && withEffects->Picture != picture()->Picture, "the effects change nothing");
  tour.Click("Lobby/Town", "Close");
}

// Nothing is typed between the launch and the player's line, so the session must come from the
// files that Launch keeps.
void Restart(Tour& tour) {
  tour.Launch();
  tour.Expect("Player");
  AwaitChatCounts(tour, 4, 1);
  LogOut(tour);
}

void RefuseMinor(Tour& tour) {
  tour.Studio().Accounts.AddUser(AccountOf(kMinor), kPassword);
  LogIn(tour, kMinor);
  // Born on 2012-01-01 by the same digits, so 13 years old on the tour's date.
  FillIdentity(tour, "李小明", "110101201201010011");
  tour.Click("VerifyRealNameView", "content/buttonGroup/confirmButton");
  tour.Expect("May not play, code 505");
  tour.Pass(kPause);
  tour.Screenshot("play_time");
  tour.Click("AntiAddictionView", "content/buttonGroup/changeAccountButton");
  tour.Expect("Logged out");
}

// The clock must move before the login, which is when the play time is checked. The identity form
// is not filled in again.
void AdmitMinor(Tour& tour) {
  tour.Studio().SetTime(FridayInChina(20));
  LogIn(tour, kMinor);
  tour.Expect("Player");
  tour.Pass(kPause);
  // The notice may be absent, and a plain Click would wait for it.
  if (Scene::Find("AntiAddictionView")) tour.Click("AntiAddictionView", "content/buttonGroup/confirmButton");
}

// Relies on the minor still being logged in from AdmitMinor.
void RefusePurchase(Tour& tour) {
  tour.Press("Buy");
  tour.Expect("Purchase refused, code 1004");
  tour.Window("AntiAddictionView");
  tour.Screenshot("purchase_limit");
  tour.Click("AntiAddictionView", "content/buttonGroup/confirmButton");
  LogOut(tour);
}

void VerifyInVietnam(Tour& tour) {
  tour.Studio().Accounts.AddUser(kVietnamese, kPassword);
  LogIn(tour, kVietnamese);
  FillVietnamIdentity(tour, kVietnamese);
  tour.Screenshot("vietnam");
  tour.Click("VerifyRealNameViewVietnam", "content/buttonGroup/submitButton");
  tour.Expect("Player");
  LogOut(tour);
}

}  // namespace

std::span<const TourStep> TourSteps() {
  // Static, because the returned span only points at the array, which must outlive the call.
  static constexpr TourStep kSteps[] = {
      {"start up: agents, service core, consent, remote configuration", StartUp},
      {"look at the consent document", ReviewConsent},
      {"register by phone", Register},
      {"reset the password", ResetPassword},
      {"log in, and pass the real-name and play-time checks as an adult", LogInAsAdult},
      {"open the account page", ShowAccountPage},
      {"read the announcements", ReadNews},
      {"redeem a gift code, but only once", RedeemTwice},
      {"claim a mail", ClaimMail},
      {"chat with a friend through the broker", Chat},
      {"watch the town, with and without occlusion and outlines", WatchTown},
      {"restart, renew the session, find the chat's counts intact, and log out", Restart},
      {"be refused as a minor at 19:10 on a Friday", RefuseMinor},
      {"be admitted as a minor at 20:10", AdmitMinor},
      {"be refused a purchase over the limit", RefusePurchase},
      {"fill in the Vietnam form", VerifyInVietnam},
  };
  return kSteps;
}

}  // namespace quillmoor::launcher
