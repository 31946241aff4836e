/*
 * Tests the event bus, the SDK's own events and the countdown on a code button. The bus tests
 * cover matching by number, signature checks at run time and at compile time, and what a deferred
 * broadcast still reaches after its listeners are removed. The remaining tests show which raisers
 * log a handler's exception and which pass it on, which answer a query returns, and that a
 * countdown stops when its button's object is destroyed.
 */
#include "quillmoor/accounts/sdk/events/event_system.h"
#include "quillmoor/accounts/sdk/events/sdk_events.h"
#include "quillmoor/accounts/sdk/hooks/cloud_save_ui_util.h"
#include "quillmoor/platform/ui/controls.h"
#include "quillmoor/platform/ui/window_template.h"
#include "testing/accounts/account_fixture.h"

namespace quillmoor::accounts {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::ThrowsMessage;
using enum NewUIEventEnum;

using EventsTest = test::AccountFixture;

// Holds the actions until the test runs them, so that a test can change the listeners between a
// broadcast and its delivery.
struct QueuingRunner : IMainThreadRunner {
  void RunOnMainThread(std::function<void()> action, float) override { Queued.push_back(std::move(action)); }
  void RunAsyncThread(std::function<void()>) override {}

  std::vector<std::function<void()>> Queued;
};

TEST_F(EventsTest, TheBusCallsListenersByValueUntilTheyAreRemoved) {
  // Three equals the number of OpenLoginView, the fourth member counting from 0, so a broadcast of
  // it reaches the same listeners.
  enum class Other { Three = 3 };
  std::vector<std::string> heard;
  const auto listener = [&](const std::string& text, int times) { heard.insert(heard.end(), times, text); };
  EventSystem::AddListener<std::string, int>(OpenLoginView, this, listener);
  // A second listener under the same id is added rather than replacing the first, so "a" is heard
  // twice. Each removal then takes away one of them, which leaves "b" heard once.
  EventSystem::AddListener<std::string, int>(OpenLoginView, this, listener);
  EventSystem::Broadcast(Other::Three, "a", 1);
  const auto remove = [this] { EventSystem::RemoveListener<std::string, int>(OpenLoginView, this); };
  remove();
  EventSystem::Broadcast(OpenLoginView, "b", 1);
  remove();
  // Nobody listens any more, so this neither delivers nor throws, although no runner is set.
  EventSystem::BroadcastOnMainThread(OpenLoginView, "c", 1);

  EXPECT_THAT(heard, ElementsAre("a", "a", "b"));
  EXPECT_THAT(remove, ThrowsMessage<EventSystem::ListenerException>(HasSubstr("\"3\" but EventSystem doesn't know")));
}

TEST_F(EventsTest, TheBusRefusesAnotherSignature) {
  // As an unsigned 32-bit key, -1 becomes 4294967295, the number expected in the message below.
  const auto event = NewUIEventEnum{-1};
  const auto listening = EventSystem::Listen(event, [] {});
  EXPECT_THROW(EventSystem::AddListener<int>(event, this, [](int) {}), EventSystem::ListenerException);
  EXPECT_THROW(EventSystem::RemoveListener<int>(event, this), EventSystem::ListenerException);
  EXPECT_THAT([&] { EventSystem::Broadcast(event, 1); },
              ThrowsMessage<EventSystem::BroadcastException>(HasSubstr("\"4294967295\"")));
}

template <class Event, class... Args>
concept Broadcastable = requires(Event event, Args... args) { EventSystem::Broadcast(event, args...); };
template <class Event, class Handler>
concept Listenable = requires(Event event, Handler handler) { EventSystem::Listen(event, handler); };

TEST_F(EventsTest, ATypedEventTakesOnlyItsOwnArgumentsAndIsItsEnumerationMember) {
  using OpenLogin = decltype(NewUIEvents::OpenLoginView);
  // A TypedEvent fixes the argument types by itself, so a literal simply converts to std::string.
  // It is not an enumeration, so it cannot slip into the overloads that take a Key and check only
  // at run time.
  static_assert(Broadcastable<OpenLogin, std::string> && Broadcastable<OpenLogin, const char*>);
  static_assert(!Broadcastable<OpenLogin> && !Broadcastable<OpenLogin, int> &&
                !Broadcastable<OpenLogin, std::string, int>);
  static_assert(Listenable<OpenLogin, void (*)(const std::string&)>);
  static_assert(!Listenable<OpenLogin, void (*)(int)> &&
                !Listenable<decltype(NewUIEvents::CloseLoginView), void (*)(const std::string&)>);

  std::vector<std::string> heard;
  const auto listening =
      EventSystem::Listen(NewUIEvents::OpenLoginView, [&](const std::string& account) { heard.push_back(account); });
  // The form by number deduces its signature from the argument, and a std::string gives the same
  // signature as the typed event, so both reach one listener.
  EventSystem::Broadcast(OpenLoginView, std::string("by number"));
  EventSystem::Broadcast(NewUIEvents::OpenLoginView, "by name");
  EXPECT_THAT(heard, ElementsAre("by number", "by name"));
}

TEST_F(EventsTest, ADeferredBroadcastReachesTheListenersOfItsMomentButNoEndedSubscription) {
  std::vector<int> heard;
  EventSystem::AddListener<int>(AddUseAccount, this, [&](int value) { heard.push_back(value); });
  auto scoped = EventSystem::Listen<int>(AddUseAccount, [&](int) { heard.push_back(-1); });
  // Listeners exist here, so the missing runner is noticed, and the value 1 is never delivered.
  EXPECT_THROW(EventSystem::BroadcastOnMainThread(AddUseAccount, 1), EventSystem::RunnerException);

  const auto runner = std::make_shared<QueuingRunner>();
  EventSystem::SetRunner(runner);
  EventSystem::BroadcastOnMainThread(AddUseAccount, 2);
  EXPECT_TRUE(heard.empty());
  // The two removals differ on purpose. The plain listener still hears the queued 2, while the
  // ended subscription is skipped, so no -1 appears.
  EventSystem::RemoveListener<int>(AddUseAccount, this);
  scoped.Reset();
  runner->Queued.at(0)();
  EXPECT_THAT(heard, ElementsAre(2));
}

TEST_F(EventsTest, GuardedRaisersLogWhatAHandlerThrowsAndPlainOnesPassItOn) {
  StartAccounts();
  const auto fail = [](auto&&...) { throw Error(ErrorKind::General, "boom"); };
  SdkEvents::LogoutAction().Add(fail);
  // Must not run: the handler before it throws, and that ends the raise even though the exception
  // is logged.
  SdkEvents::LogoutAction().Add([](bool) { ADD_FAILURE(); });
  CommonUiUtil::OpenUrlAction().Add(fail);
  SdkEvents::OnInitialized().Add(fail);

  Manager().Logout();
  CommonUiUtil::OpenUlr("page");
  EXPECT_EQ(Log.Count("LogOutAction Get Err:", LogLevel::Error), 1);
  EXPECT_EQ(Log.Count("OpenUlr Get Err:", LogLevel::Error), 1);
  EXPECT_THROW(SdkEvents::Initialized(), Error);
}

TEST_F(EventsTest, AQueryGivesTheLastAnswer) {
  EXPECT_EQ(SdkEvents::GetLocalDeviceId(), std::nullopt);
  SdkEvents::OnGetLocalDeviceId().Add([] { return "first"; });
  // Both handlers are asked and the later answer wins. GetLocalDataId has handlers of its own, so
  // it stays empty.
  SdkEvents::OnGetLocalDeviceId().Add([] { return "last"; });
  EXPECT_EQ(SdkEvents::GetLocalDeviceId(), "last");
  EXPECT_EQ(SdkEvents::GetLocalDataId(), std::nullopt);
}

TEST_F(EventsTest, ACodeButtonCountsDownAndEndsWithItsObject) {
  auto& object = ui::Instantiate(ui::ParseTemplate(R"(send .primary "send")"));
  auto& button = *object.GetComponent<ui::Button>();
  const auto& caption = *object.GetComponentInChildren<ui::Label>();
  Step();
  CloudSaveUiUtil::ShowIntervalBtnText(3, button);
  EXPECT_EQ(caption.Text(), "(3)秒后重新获取");
  // After 1.5 seconds one whole second has been counted off, from 3 to 2. The next 1.6 bring the
  // total to 3.1, just past the end, where the button works again with a caption that is not the
  // template's "send".
  RunFor(1500ms);
  EXPECT_EQ(caption.Text(), "(2)秒后重新获取");
  EXPECT_FALSE(button.Interactable());
  RunFor(1600ms);
  EXPECT_EQ(caption.Text(), "获取验证码");
  EXPECT_TRUE(button.Interactable());

  auto& separate = SceneObject::Create("wait").AddComponent<ui::Label>();
  CloudSaveUiUtil::ShowIntervalBtnText(0, button, &separate);
  // With a separate label, a finished countdown hides the label's object, and 0 finishes at once.
  EXPECT_FALSE(separate.Object().ActiveSelf());
  CloudSaveUiUtil::ShowIntervalBtnText(1, button, &separate);
  object.Destroy();
  RunFor(2s);
  // Two seconds would have ended a countdown from 1 and hidden the label. It still shows 1 because
  // destroying the button's object stopped the count, though the label belongs to another object.
  EXPECT_EQ(separate.Text(), "(1)秒后重新获取");
  EXPECT_TRUE(separate.Object().ActiveSelf());
}

}  // namespace
}  // namespace quillmoor::accounts
