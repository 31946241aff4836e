#include "quillmoor/platform/ui/image_loader.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sys/socket.h>

#include "host/studio/loopback_listener.h"
#include "host/studio/studio_server.h"
#include "quillmoor/platform/async/timers.h"
#include "quillmoor/platform/base/png.h"
#include "quillmoor/platform/net/http_client.h"
#include "quillmoor/platform/ui/picture_decoding.h"
#include "testing/platform/wait.h"

namespace quillmoor::ui {
namespace {

constexpr Pixel kRed{255, 0, 0, 255};
constexpr Pixel kBlue{0, 0, 255, 255};
constexpr ImageLoader::Limits kLimits{.MostBytes = 4096, .MostPixels = 64};

std::atomic<int> slowDecodesBegun = 0;
std::atomic<std::size_t> bytesDecodedLast = 0;

// Decodes any file whose picture is 1 x 1 pixel as one that never ends until the app quits, and any other as red.
Bitmap DecodeSlowOrRed(std::string_view bytes, const DecodeRequest& request) {
  bytesDecodedLast = bytes.size();
  if (ReadPictureSize(bytes)->Pixels() > 1) return Bitmap(2, 2, kRed);
  ++slowDecodesBegun;
  std::mutex mutex;
  std::condition_variable_any never;
  std::unique_lock lock(mutex);
  never.wait(lock, request.Stop, [] { return false; });
  ThrowIfStopped(request.Stop);
  return {};
}

// A host that accepts and reads the request, then sends nothing until it is told to speak, and then only `answer`.
class MuteHost {
 public:
  explicit MuteHost(std::string answer = "")
      : _listener([this, answer = std::move(answer)](int socket) {
          char request[4096];
          if (recv(socket, request, sizeof request, 0) <= 0) return;
          ++_asked;
          _speaking.wait(false);
          send(socket, answer.data(), answer.size(), MSG_NOSIGNAL);
          ++_spoken;
          while (recv(socket, request, sizeof request, 0) > 0) {
          }
        }) {}
  ~MuteHost() { Speak(); }

  std::string Url() const { return fmt::format("http://127.0.0.1:{}/picture.png", _listener.Port()); }
  bool IsAsked() const { return _asked > 0; }
  bool HasSpoken() const { return _spoken > 0; }
  void Speak() {
    _speaking = true;
    _speaking.notify_all();
  }

 private:
  std::atomic<int> _asked = 0;
  std::atomic<int> _spoken = 0;
  std::atomic<bool> _speaking = false;
  host::LoopbackListener _listener;
};

class ImageLoaderTest : public testing::Test {
 protected:
  ImageLoaderTest() {
    slowDecodesBegun = 0;
    ImageLoader::InstallDecoder(DecodeSlowOrRed);
    Server.Get("/small", [](auto&) { return host::StudioReply::Text(EncodePng(Bitmap(2, 2))); });
    Server.Get("/slow", [](auto&) { return host::StudioReply::Text(EncodePng(Bitmap(1, 1))); });
  }

  Task<Sprite> LoadSlow(int index) { return ImageLoader::Load(Server.Url("/slow?" + std::to_string(index)), kLimits); }

  host::StudioServer Server;
};

// Two never end, and eight more wait behind them: a picture still decodes beside the first, and a worker's task
// runs beside them all.
TEST_F(ImageLoaderTest, PicturesThatTakeLongHoldNoWorkerAndEndWhenTheAppQuits) {
  const auto first = LoadSlow(0);
  test::WaitUntil([] { return slowDecodesBegun == 1; });
  EXPECT_EQ(test::Await(ImageLoader::Load(Server.Url("/small"), kLimits))->Picture, Bitmap(2, 2, kRed));
  std::vector<Task<Sprite>> waiting;
  for (int index = 1; index < 10; ++index) waiting.push_back(LoadSlow(index));
  test::WaitUntil([&] { return slowDecodesBegun == 2 && Server.Count("/slow") == 10; });
  EXPECT_EQ(test::Await(RunOnWorker([] { return 7; })), 7);
  // Returns at once, though two decodes would never end by themselves.
  ShutDownAsync();
  EXPECT_EQ(slowDecodesBegun, 2);
}

// Twice as many hosts as there are turns for pictures, which either never answer or answer and then send nothing more:
// a slow host delays its own picture and no other.
TEST_F(ImageLoaderTest, HostsThatNeverAnswerOrTrickleHoldUpNoOtherPicture) {
  for (const bool answer : {false, true}) {
    SCOPED_TRACE(answer ? "trickling" : "never answering");
    std::vector<std::unique_ptr<MuteHost>> hosts(16);
    std::vector<Task<Sprite>> slow;
    for (auto& host : hosts) {
      host = std::make_unique<MuteHost>("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n\x89");
      slow.push_back(ImageLoader::Load(host->Url(), kLimits));
    }
    test::WaitUntil([&] { return std::ranges::all_of(hosts, &MuteHost::IsAsked); });
    if (answer) {
      for (const auto& host : hosts) host->Speak();
      test::WaitUntil([&] { return std::ranges::all_of(hosts, &MuteHost::HasSpoken); });
    }
    const auto avatar = ImageLoader::Load(Server.Url(fmt::format("/small?{}", answer)), kLimits);
    EXPECT_EQ(test::Await(avatar)->Picture, Bitmap(2, 2, kRed));
    EXPECT_TRUE(std::ranges::none_of(slow, &Task<Sprite>::IsDone));
  }
}

// Files of either side of the piece that comes without a turn, with their length and in chunks without it.
TEST_F(ImageLoaderTest, FilesArriveWholeWhateverTheirSize) {
  constexpr std::size_t kPiece = 256 * 1024;
  constexpr ImageLoader::Limits kLarge{.MostBytes = 4 * kPiece, .MostPixels = 64};
  for (const std::size_t size : {std::size_t(1000), kPiece, kPiece + 1, 3 * kPiece}) {
    for (const bool chunked : {false, true}) {
      auto file = EncodePng(Bitmap(2, 2));
      file.resize(size);
      const auto path = fmt::format("/padded{}{}", size, chunked ? "chunked" : "");
      Server.Get(path, [file, chunked](auto&) {
        auto reply = host::StudioReply::Text(file);
        reply.Chunked = chunked;
        return reply;
      });
      EXPECT_EQ(test::Await(ImageLoader::Load(Server.Url(path), kLarge))->Picture, Bitmap(2, 2, kRed)) << path;
      EXPECT_EQ(bytesDecodedLast, size) << path;
    }
  }
}

// One that answers holds a turn while it sends the file, and gives it up once that takes too long.
TEST_F(ImageLoaderTest, AFileThatTakesTooLongToArriveFails) {
  ManualClock clock;
  MuteHost host("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n");
  const auto load = ImageLoader::Load(host.Url(), kLimits);
  test::WaitUntil([&] { return host.IsAsked(); });
  // Sets the time-out of the request apart from the time that the file may take.
  clock.Advance(std::chrono::seconds(1));
  host.Speak();
  test::WaitUntil([&] { return clock.HasTimerIn(net::HttpClient::kDefaultTimeout); });
  clock.Advance(net::HttpClient::kDefaultTimeout);
  const auto failure = test::AwaitFailure(load);
  EXPECT_EQ(KindOf(failure), ErrorKind::Timeout);
  EXPECT_EQ(MessageOf(failure), fmt::format("The picture at {} took longer than 100 s to arrive.", host.Url()));
}

TEST(ScaledToFit, AveragesEachAxisThatIsLargerByOpacity) {
  Bitmap halves(8, 6, kRed);
  for (int y = 0; y < 6; ++y) {
    for (int x = 4; x < 8; ++x) halves.At(x, y) = x < 6 ? kBlue : Pixel{0, 255, 0, 0};
  }
  const auto fitted = ScaledToFit(halves, {2, 3});
  EXPECT_EQ(fitted.Width(), 2);
  EXPECT_EQ(fitted.Height(), 3);
  EXPECT_EQ(fitted.At(0, 2), kRed);
  // Blue, since the green half is transparent; half as opaque.
  EXPECT_EQ(fitted.At(1, 0), (Pixel{0, 0, 255, 128}));
  const std::pair<PictureSize, PictureSize> sizes[] = {
      {{0, 0}, {8, 6}}, {{0, 2}, {8, 2}}, {{100, 100}, {8, 6}}, {{3, 100}, {3, 6}}, {{1, 1}, {1, 1}}};
  for (const auto& [fit, size] : sizes) {
    const auto scaled = ScaledToFit(halves, fit);
    EXPECT_EQ((PictureSize{std::uint32_t(scaled.Width()), std::uint32_t(scaled.Height())}), size) << fit.Width;
  }
}

// Each fit is a picture of its own, kept as the loader keeps any other.
TEST_F(ImageLoaderTest, KeepsAPictureAtTheFitItWasAskedAt) {
  const auto load = [&](PictureSize fit) {
    auto limits = kLimits;
    limits.Fit = fit;
    return test::Await(ImageLoader::Load(Server.Url("/small"), limits))->Picture;
  };
  EXPECT_EQ(load({1, 2}), Bitmap(1, 2, kRed));
  EXPECT_EQ(load({}), Bitmap(2, 2, kRed));
  EXPECT_EQ(load({1, 2}), Bitmap(1, 2, kRed));
  EXPECT_EQ(Server.Count("/small"), 2);
}

}  // namespace
}  // namespace quillmoor::ui
