#include "quillmoor/platform/net/network_thread.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <thread>

#include <gmock/gmock.h>

#include "host/studio/studio_server.h"
#include "quillmoor/platform/async/blocking.h"
#include "quillmoor/platform/net/http_client.h"
#include "testing/platform/wait.h"

namespace quillmoor::net {
namespace {

using namespace std::chrono_literals;
using host::HoldPoint;
using test::Await;
using test::WaitUntil;

// Holds workers in slow handlers, which wait without saying so, until opened.
class SlowHandlers {
 public:
  explicit SlowHandlers(unsigned count) {
    for (unsigned handler = 0; handler < count; ++handler) {
      PostToWorker([state = _state] {
        ++state->Begun;
        state->Open.wait(false);
      });
    }
    WaitUntil([&] { return _state->Begun == count; });
  }
  SlowHandlers(const SlowHandlers&) = delete;
  SlowHandlers& operator=(const SlowHandlers&) = delete;
  ~SlowHandlers() { Open(); }

  void Open() const {
    _state->Open = true;
    _state->Open.notify_all();
  }

 private:
  struct State {
    std::atomic<unsigned> Begun = 0;
    std::atomic<bool> Open = false;
  };
  const std::shared_ptr<State> _state = std::make_shared<State>();
};

// The system's view of the network thread, in its folder of /proc. Threads that it starts, such as libcurl's for a
// look-up, take its name, but it is the first.
std::optional<std::filesystem::path> NetworkThreadFolder() {
  std::optional<std::filesystem::path> first;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::string name;
    std::getline(std::ifstream(task.path() / "comm"), name);
    const auto id = [](const std::filesystem::path& folder) { return std::stol(folder.filename()); };
    if (name == "network" && (!first || id(task.path()) < id(*first))) first = task.path();
  }
  return first;
}

// How often the network thread has gone to sleep and woken since it started, as the system counts it.
long WakeUpsOfTheNetworkThread() {
  const auto folder = NetworkThreadFolder();
  if (!folder) throw std::runtime_error("The network thread was not found");
  std::ifstream status(*folder / "status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("voluntary_ctxt_switches:")) return std::stol(line.substr(line.find(':') + 1));
  }
  throw std::runtime_error("The network thread's status has no count of wake-ups");
}

// Whether it waits on its sockets and wake-up.
bool NetworkThreadSleeps() {
  const auto folder = NetworkThreadFolder();
  std::string where;
  if (folder) std::getline(std::ifstream(*folder / "wchan"), where);
  return where.find("poll") != std::string::npos;
}

class NetworkThreadTest : public testing::Test {
 protected:
  NetworkThreadTest() {
    server.Get("/*", [](const host::StudioRequest&) { return host::StudioReply::Text("hello"); });
  }

  // Calls whose replies the server holds until `Release`, and then sends together.
  std::vector<Task<HttpResponse>> HeldCalls(const host::ReplyHold& hold, unsigned count) const {
    std::vector<Task<HttpResponse>> calls;
    for (unsigned call = 0; call < count; ++call) calls.push_back(client.Send({.Url = "/held"}));
    WaitUntil([&] { return hold.Arrived() == static_cast<int>(count); });
    return calls;
  }

  host::StudioServer server;
  HttpClient client{{.BaseAddress = server.Url("/api/")}};
};

TEST_F(NetworkThreadTest, SleepsWhileNoWorkerCanTakeAReply) {
  auto hold = server.Hold("/held", HoldPoint::BeforeReply);
  const auto calls = HeldCalls(hold, 2);
  {
    const SlowHandlers slow(WorkerCount());
    const auto before = WakeUpsOfTheNetworkThread();
    hold.Release();
    // Time is what this measures: a thread that looks again every millisecond wakes a few hundred times in it.
    std::this_thread::sleep_for(300ms);
    EXPECT_LT(WakeUpsOfTheNetworkThread() - before, 20);
    EXPECT_FALSE(calls[0].IsDone() || calls[1].IsDone());
  }
  for (const auto& call : calls) EXPECT_EQ(Await(call).Body, "hello");
}

TEST(NetworkMailbox, AReplyHandedOverFromAnyThreadGoesToAWorkerAtOnce) {
  MailboxOfNetworkThread();
  WaitUntil(NetworkThreadSleeps);
  const auto ran = std::make_shared<std::promise<void>>();
  auto running = ran->get_future();
  std::jthread([ran] { MailboxOfNetworkThread()->Deliver([ran] { ran->set_value(); }); }).join();
  EXPECT_EQ(running.wait_for(20s), std::future_status::ready);
}

// More handlers than workers, each waiting until the calls of all the others are done.
TEST_F(NetworkThreadTest, HandlersThatWaitOnEachOthersCallsCannotUseThePoolUp) {
  for (const unsigned count : {WorkerCount() + 1, 2 * WorkerCount()}) {
    auto hold = server.Hold("/held", HoldPoint::BeforeReply);
    const auto calls = HeldCalls(hold, count);
    // A task's callbacks run in turn, so each call's count comes before its handler.
    const CompletionSource<> allDone;
    std::atomic<unsigned> done = 0, sawAllDone = 0, handled = 0;
    for (const auto& call : calls) {
      call.OnDone([&, allDone](const auto&) {
        if (++done == count) allDone.SetValue();
      });
      call.OnDone([&](const auto&) {
        BlockOn(allDone.GetTask());
        sawAllDone += std::ranges::all_of(calls, &Task<HttpResponse>::IsDone);
        ++handled;
      });
    }
    hold.Release();
    const bool inTime = test::HoldsWithin(20s, [&] { return handled == count; });
    // Lets handlers held behind the others go on, so that a failure ends.
    allDone.SetValue();
    WaitUntil([&] { return handled == count; });
    EXPECT_TRUE(inTime) << count << " handlers";
    EXPECT_EQ(sawAllDone, count);
  }
}

// Quitting ends within a moment whatever a handler waits for. A watchdog ends the wait otherwise, so that a failure
// cannot hang the suite.
class QuittingTest : public NetworkThreadTest {
 protected:
  // Shuts down and says whether that ended before the watchdog had to act.
  static bool ShutDownBefore(const std::function<void()>& watchdog) {
    std::promise<void> ended;
    std::atomic<bool> barked = false;
    std::jthread guard([&, shutDown = ended.get_future()] {
      if (shutDown.wait_for(20s) == std::future_status::ready) return;
      barked = true;
      watchdog();
    });
    ShutDownAsync();
    ended.set_value();
    return !barked;
  }
};

TEST_F(QuittingTest, EndsAHandlerThatBlocksOnACallInFlight) {
  auto hold = server.Hold("/held", HoldPoint::BeforeReply);
  const auto held = HeldCalls(hold, 1).front();
  std::atomic<int> cancelled = 0, waiting = 0;
  const auto first = client.Send({.Url = "/x"});
  first.OnDone([&](const auto&) {
    ++waiting;
    try {
      BlockOn(held);
    } catch (...) {
      cancelled += KindOf(std::current_exception()) == ErrorKind::Cancelled;
    }
  });
  WaitUntil([&] { return waiting == 1; });

  EXPECT_TRUE(ShutDownBefore([&] { hold.Release(); }));
  EXPECT_EQ(cancelled, 1);
}

// Every worker but the handler's is busy, so that the other reply of its round has not begun when quitting starts.
TEST_F(QuittingTest, DropsTheRepliesOfARoundThatHaveNotBegun) {
  auto hold = server.Hold("/held", HoldPoint::BeforeReply);
  const auto calls = HeldCalls(hold, 2);
  std::atomic<int> waiting = 0, sawTheOtherEnd = 0;
  for (const int call : {0, 1}) {
    calls[call].OnDone([&, other = calls[1 - call]](const auto&) {
      ++waiting;
      std::promise<void> done;
      const auto ended = done.get_future();
      other.OnDone([done = std::move(done)](const auto&) mutable { done.set_value(); });
      sawTheOtherEnd += ended.wait_for(10s) == std::future_status::ready;
    });
  }
  const SlowHandlers slow(WorkerCount() - 1);
  hold.Release();
  WaitUntil([&] { return waiting == 1; });
  std::jthread opener([&] {
    WaitUntil([] { return IsShuttingDown(); }, [] {});
    slow.Open();
  });

  EXPECT_TRUE(ShutDownBefore([] {}));
  EXPECT_EQ(sawTheOtherEnd, 1);
  // The other reply was dropped, not run once the handler gave up.
  EXPECT_EQ(waiting, 1);
}

}  // namespace
}  // namespace quillmoor::net
