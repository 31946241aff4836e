#include "quillmoor/platform/ui/image_loader.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

#include <gtest/gtest.h>

#include "host/studio/studio_server.h"
#include "quillmoor/platform/base/png.h"
#include "quillmoor/platform/ui/picture_decoding.h"
#include "testing/platform/wait.h"

namespace quillmoor::ui {
namespace {

constexpr Pixel kRed{255, 0, 0, 255};
constexpr Pixel kBlue{0, 0, 255, 255};
constexpr ImageLoader::Limits kLimits{.MostBytes = 4096, .MostPixels = 64};

std::atomic<int> slowDecodesBegun = 0;

// Decodes any file whose picture is 1 x 1 pixel as one that never ends until the app quits, and any other as red.
Bitmap DecodeSlowOrRed(std::string_view bytes, const DecodeRequest& request) {
  if (ReadPictureSize(bytes)->Pixels() > 1) return Bitmap(2, 2, kRed);
  ++slowDecodesBegun;
  std::mutex mutex;
  std::condition_variable_any never;
  std::unique_lock lock(mutex);
  never.wait(lock, request.Stop, [] { return false; });
  ThrowIfStopped(request.Stop);
  return {};
}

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

// Two never end, then eight more wait for their turn: a picture still decodes beside the first, and a worker's task
// runs beside them all.
TEST_F(ImageLoaderTest, PicturesThatTakeLongHoldNoWorkerAndEndWhenTheAppQuits) {
  const auto first = LoadSlow(0);
  test::WaitUntil([] { return slowDecodesBegun == 1; });
  EXPECT_EQ(test::Await(ImageLoader::Load(Server.Url("/small"), kLimits))->Picture, Bitmap(2, 2, kRed));
  std::vector<Task<Sprite>> waiting;
  for (int index = 1; index < 10; ++index) waiting.push_back(LoadSlow(index));
  test::WaitUntil([&] { return slowDecodesBegun == 2 && Server.Count("/slow") == 8; });
  EXPECT_EQ(test::Await(RunOnWorker([] { return 7; })), 7);
  // Returns at once, though two decodes would never end by themselves.
  ShutDownAsync();
  EXPECT_EQ(slowDecodesBegun, 2);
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
