// A picture file as a chat message's address serves it: the image loader's reading of its headers, then the desktop's
// decoder, at an avatar's fit and whole. Whatever the headers say, a decode stays within the pixel limit, and the
// run's memory limits follow from it: one allocation past what a picture at the limit needs, or a process that grows
// past it, is a finding, as is an input that takes longer than a moment.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/harness.h"
#include "host/desktop/picture_decoder.h"
#include "quillmoor/platform/ui/picture_size.h"

namespace quillmoor::fuzz {
namespace {

// Smaller than the game's limit, so that each input is quick, and large enough for every format's tables.
constexpr std::uint64_t kMostPixels = 512 * 512;
// A decode holds the picture once or twice, four bytes a pixel, and a JPEG file's coefficients, two bytes for each of
// up to four components a pixel; the rest is a libraries' tables of fixed size.
constexpr std::uint64_t kMostBytesOfADecode = kMostPixels * (2 * 4 + 4 * 2) + (16 << 20);
// What the running app and the sanitizers' bookkeeping hold besides.
constexpr std::uint64_t kMostBytesOfTheApp = 768 << 20;
constexpr int kMostSecondsOfAnInput = 5;

constexpr ui::PictureSize kAvatarFit{48, 48};

void Decode(const std::string& input, ui::PictureSize fit, std::optional<ui::PictureSize> declared) {
  Bitmap decoded;
  const ui::DecodeRequest request{.Fit = fit, .MostPixels = kMostPixels, .MostScans = 64};
  if (!Accepts([&] { decoded = host::DecodePicture(input, request); })) return;
  Require(declared && declared->Pixels() <= kMostPixels, "a decoded picture is within the limit its headers give");
  const auto width = static_cast<std::uint32_t>(decoded.Width()), height = static_cast<std::uint32_t>(decoded.Height());
  Require(
      fit.Width ? width <= declared->Width && height <= declared->Height : ui::PictureSize{width, height} == *declared,
      "a picture decoded whole is the size its headers give, and one decoded for a fit no larger");
}

}  // namespace

void Run(const std::string& input) {
  const auto declared = ui::ReadPictureSize(input);
  ui::CountJpegScans(input);
  for (const auto fit : {kAvatarFit, ui::PictureSize{}}) Decode(input, fit, declared);
}

}  // namespace quillmoor::fuzz

// The limits go after the command line's, which they override.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  using namespace quillmoor::fuzz;
  constexpr auto megabytes = [](std::uint64_t bytes) { return std::to_string(bytes >> 20); };
  static std::vector<std::string> limits = {
      "-malloc_limit_mb=" + megabytes(kMostBytesOfADecode),
      "-rss_limit_mb=" + megabytes(kMostBytesOfTheApp + kMostBytesOfADecode),
      "-timeout=" + std::to_string(kMostSecondsOfAnInput),
  };
  static std::vector<char*> arguments(*argv, *argv + *argc);
  for (auto& limit : limits) arguments.push_back(limit.data());
  arguments.push_back(nullptr);
  *argc = static_cast<int>(arguments.size() - 1);
  *argv = arguments.data();
  return 0;
}
