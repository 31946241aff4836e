/*
 * Binds the lobby's buttons to coroutines, each of which gives the line that Lobby::Report then
 * writes in the journal. Features that act for a player begin with RequirePlayer, whose error
 * becomes a journal line like any other. Most then await a service and put its result or error
 * code into words. Claimed mail takes a second path: ClaimMail only accepts it, and the
 * subscription made in StartMail tells later what was granted. Chat and the town open windows over
 * the lobby, and hold on to nothing there that the player may have closed in the meantime.
 */
#include "host/desktop/gl/gl_device.h"
#include "launcher/game.h"
#include "quillmoor/accounts/sdk/events/sdk_events.h"
#include "quillmoor/accounts/sdk/state/real_name_state_manager.h"
#include "quillmoor/accounts/sdk/ui/views/form_parts.h"
#include "quillmoor/im/contact_controller.h"
#include "quillmoor/im/message_controller.h"
#include "quillmoor/im/ui/conversation_view_controller.h"
#include "quillmoor/kit/windows/common_ui_utils.h"
#include "quillmoor/platform/base/text.h"
#include "quillmoor/platform/engine/frames.h"
#include "quillmoor/platform/ui/input_field.h"

// What the lobby's buttons do.

namespace quillmoor::launcher {
namespace {

using accounts::ClaimedPlatformGameItems;
using accounts::SdkEvents;

// A yuan is 100 fen, so Buy tells of 6800 / 100 = 68 yuan. The division is of whole numbers: a
// price of 6850 would also read as 68.
constexpr std::int64_t kPriceInFen = 6800;
constexpr int kPrivacySortingOrder = 2000;
// The longest that OpenChat holds back its line for the read count. After that it reports whatever
// the count is.
constexpr std::chrono::duration<double> kCountingTime = std::chrono::seconds(2);

// Asks the game's own server what claimed mail has granted.
Task<mail::GetNotifyAttachments> TakeClaimedItems(std::shared_ptr<net::HttpClient> http) {
  // The client is a parameter by value, so the coroutine's frame keeps a share of it until the
  // reply is in.
  const auto reply = co_await http->Send({.Method = "POST", .Url = host::MailService::kTakeClaimedPath, .Body = ""});
  reply.EnsureSuccess();
  const auto mails = json::Parse(reply.Body);
  std::vector<ClaimedPlatformGameItems> claimed;
  for (const auto& mail : mails.AsArray()) {
    // The emplace() sets the item list even for a mail that has no items, as ListOf dereferences
    // it. The reference is used only until the next emplace_back, which may move the elements.
    auto& items = claimed.emplace_back(mail["id"].Text()).PlatformGameItems.emplace();
    for (const auto& item : mail["items"].AsArray())
      items.push_back({.Id = item["id"].Text(), .Count = item["count"].AsInt64()});
  }
  co_return mail::GetNotifyAttachments::Ok(std::move(claimed));
}

// Runs all mails together: one with 50 stone and one with 2 gold give "50 stone, 2 gold". Needs
// the item list of each mail and the Id of each item to be set.
std::string ListOf(const std::vector<ClaimedPlatformGameItems>& claimed) {
  std::vector<std::string> texts;
  for (const auto& mail : claimed) {
    for (const auto& item : *mail.PlatformGameItems) texts.push_back(fmt::format("{} {}", item.Count, *item.Id));
  }
  return Join(texts, ", ");
}

// In the window's pixels, so that the picture is drawn once at the size it is shown and the window copies it
// unstretched.
glm::ivec2 ShownSize(SceneObject& widget) {
  // At least 1 by 1, so that a widget without any area still asks for a picture that can be drawn.
  return glm::max(glm::ivec2(glm::round(ui::RectOf(widget).WorldRect().Size())), glm::ivec2(1, 1));
}

// Draws the town into its window for as long as that is open.
class TownWindow final : public Component {
 public:
  // Held weakly, as Game owns the town: a window that outlives it stops drawing and does not keep
  // it alive.
  explicit TownWindow(std::weak_ptr<TownScene> town) : _town(std::move(town)) {}

 private:
  void OnUpdate() override {
    const auto town = _town.lock();
    if (!town) return;
    town->Advance(Time::Delta());
    // Read anew in each frame, so a change of the switch shows in the very next picture.
    const bool withEffects = ui::Find<ui::Toggle>(Object(), "Effects").IsOn();
    auto& picture = ui::Find<ui::Image>(Object(), "Picture");
    picture.Sprite = ui::MakeSprite(town->Picture(withEffects, ShownSize(picture.Object())));
  }

  const std::weak_ptr<TownScene> _town;
};

// Until the store has counted the messages on the screen as read, which it does in the background, or a while has
// passed, or the window has closed.
Task<> UntilShownAreRead(Weak<im::ConversationViewController> view, im::ConversationPtr conversation) {
  // On the unscaled clock, so that a change of the game's speed does not change the wait.
  const double giveUp = Time::Unscaled() + kCountingTime.count();
  for (;;) {
    co_await NextFrame();
    // The window may have been closed during the frame, so the view is tested after each wait and
    // before its messages are read.
    if (!view || Time::Unscaled() > giveUp) co_return;
    const auto& loaded = view->Messages();
    const auto unshown = std::ranges::count_if(loaded, [](const auto& message) { return !message->IsRead; });
    // With 10 messages loaded and 3 of them marked read, 7 are unshown, and the wait ends once the
    // store counts 7 unread or fewer. An empty list has not been loaded yet and must not pass for
    // one that is all read.
    if (!loaded.empty() && conversation->UnreadCount.load() <= unshown) co_return;
  }
}

}  // namespace

// The names must be those of buttons in the lobby's template, as Lobby::Offer uses what it finds
// without a test. The buttons keep a bare `this`, so the game must outlive their presses.
void Game::OfferFeatures() {
  const std::pair<const char*, Task<std::string> (Game::*)()> features[] = {
      {"Privacy", &Game::ShowPrivacy}, {"Logout", &Game::LogOut}, {"News", &Game::ReadNews}, {"Mail", &Game::ClaimMail},
      {"Chat", &Game::OpenChat},       {"Town", &Game::OpenTown}, {"Redeem", &Game::Redeem}, {"Buy", &Game::Buy}};
  for (const auto& [button, feature] : features) _lobby.Offer(button, std::bind_front(feature, this));
  // These two stand apart from the table because LogIn takes an argument.
  _lobby.Offer("Login", [this] { return LogIn(kit::UniversalSdkType::Phone); });
  _lobby.Offer("Guest", [this] { return LogIn(kit::UniversalSdkType::Guest); });
}

void Game::RequirePlayer() const {
  // Thrown inside a feature's coroutine, this ends up in its task, and the journal reads "Failed:
  // Log in first". It has to come before the feature's first request, so that nothing is sent for
  // nobody.
  if (!_chat) throw Error(ErrorKind::InvalidOperation, "Log in first");
}

Task<std::string> Game::ShowPrivacy() {
  _agreements->ShowPrivacyPage(kPrivacySortingOrder, [] {});
  // Ends as soon as the page is asked for, without waiting for it to be closed. The empty text
  // leaves the journal as it is.
  co_return "";
}

Task<std::string> Game::ReadNews() {
  // The announcements are asked for as of the server's time, so that has to come first. News needs
  // no player.
  const auto now = co_await OnMainThread(SyncServerTime());
  const auto announcements = co_await OnMainThread(_core->FetchAnnouncements(now).ToTask());
  std::vector<std::string> titles;
  // An announcement without a title still takes its place in the list, as an empty line.
  for (const auto& announcement : announcements.Unwrap()) titles.push_back(announcement.Title.value_or(""));
  kit::CommonUIUtils::ShowWindowOneButton("公告", Join(titles, "\n"), "确定", nullptr);
  co_return "News: " + Join(titles, "; ");
}

Task<std::string> Game::Redeem() {
  RequirePlayer();
  // As the library's own fields do, the field keeps the code without the blanks around it.
  const auto code = accounts::forms::TrimField(ui::Find<ui::InputField>(_lobby.Object(), "Panel/Shop/Code"));
  // What follows only builds a text, and Report returns to the main thread before it writes, so
  // this wait needs no OnMainThread.
  const auto gift = co_await _core->ExchangeAsync(code).ToTask();
  co_return gift.IsOk() ? "Redeemed " + gift.Data.PayLoad : "Not redeemed, " + gift.Error.ToString();
}

void Game::StartMail() {
  _mail = std::make_unique<mail::Mail>(_core->HttpClient());
  // Each call of the observer starts a new request. It holds the client itself and not `this`.
  _mail->SetNotificationAttachmentPollingObserver(
      [http = _core->HttpClient()] { return Stream<mail::GetNotifyAttachments>::FromTask(TakeClaimedItems(http)); });
  // The text is made at once, while the referenced items are sure to exist, and only the finished
  // line travels to the main thread, where the lobby may be touched.
  _listening.push_back(SdkEvents::OnMailClaim().Subscribe([lobby = Weak(&_lobby)](const auto& claimed) {
    PostToMainThread([lobby, items = ListOf(claimed)] { lobby->Write("Received " + items); });
  }));
}

Task<std::string> Game::ClaimMail() {
  RequirePlayer();
  const auto mailbox = co_await OnMainThread(_mail->GetMailsAsync());
  std::vector<Guid> unclaimed;
  for (const auto& mail : mailbox.Mails.value()) {
    if (!mail.IsAccepted) unclaimed.push_back(mail.MailBox.value().MailBoxId);
  }
  // Ends here so that no request goes out with an empty list.
  if (unclaimed.empty()) co_return "There is no mail to claim";
  const auto claim = co_await OnMainThread(_mail->AcceptAttachmentsObserverable(unclaimed).ToTask());
  if (!claim.IsOk()) co_return fmt::format("Not claimed, code {}", claim.Error.StatusCode);
  SdkEvents::MailClaimTopic();
  // The line comes from the subscription in StartMail, for example "Received 50 stone", once the
  // game's server has told what was granted.
  co_return "";
}

Task<std::string> Game::Buy() {
  RequirePlayer();
  // Asked before anything is counted, so a refused purchase adds nothing to the player's spending.
  const auto check =
      co_await OnMainThread(accounts::RealNameStateManager::Instance().CanPurchase(kPriceInFen).ToTask());
  if (!check.IsOk()) co_return fmt::format("Purchase refused, code {}", check.Error.StatusCode);
  _antiAddiction->AddFakeCharge(kPriceInFen);
  const auto upload = co_await _antiAddiction->UploadPurchasedAmountObservable(*_realName, kPriceInFen).ToTask();
  if (!upload.IsOk()) co_return "Not bought: the spending was not recorded, " + upload.Error.ToString();
  co_return fmt::format("Bought for {} yuan", kPriceInFen / 100);
}

Task<std::string> Game::OpenChat() {
  RequirePlayer();
  const auto conversation =
      _chat->MessageController().GetConversation(im::GetConversationIdFromTwoUsers(_chat->UserId, Studio::kFriend));
  const auto contact = _chat->ContactController().GetContact(Studio::kFriend);
  // Either can be missing until a first message has arrived. No window is opened then.
  if (!conversation || !contact) co_return "There are no messages yet";

  auto& window = _lobby.OpenWindow("Chat/Conversation");
  ui::Find<ui::Label>(window, "Title").SetText(contact->NickName().value_or(""));
  auto& messages = ui::Find<im::ConversationViewController>(window, "Messages");
  messages.SetConversation(_chat, conversation);
  // Without this wait the line would count messages as unread that the player is looking at. The
  // window may be gone afterwards, so from here on only the conversation is used, which this frame
  // shares.
  co_await UntilShownAreRead(&messages, conversation);
  // Read once, so that the number and the choice of "message" or "messages" agree even if another
  // message arrives in between.
  const auto total = conversation->TotalMessageCount.load();
  co_return fmt::format("Chat: {} {}, {} unread", total, total == 1 ? "message" : "messages",
                        conversation->UnreadCount.load());
}

Task<std::string> Game::OpenTown() {
  // The device and the scene are made at the first opening and kept, so a later window shows the
  // same town.
  if (!_town) {
    render::InstallDevice(host::MakeGlDevice());
    _town = std::make_shared<TownScene>();
  }
  _lobby.OpenWindow("Launcher/Town").AddComponent<TownWindow>(_town);
  co_return "";
}

}  // namespace quillmoor::launcher
