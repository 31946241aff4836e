// A picture file as a chat message's address serves it: the image loader's reading of its headers, then the desktop's
// decoder, in this process so that its coverage guides the fuzzer, at an avatar's fit and a card's, with chat's
// limits. Whatever the headers say, a decode stays within the pixel limit, and the run's limits are the decoding
// process's envelope: one allocation past it fails, as it would there, while a process that grows past it, or an input
// that takes longer than the envelope's processor time for each of its decodes, is a finding. The inputs may be as long
// as chat's files.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/harness.h"
#include "host/desktop/decoding_process.h"
#include "host/desktop/picture_decoder.h"
#include "quillmoor/platform/ui/picture_decoding.h"
#include "quillmoor/platform/ui/picture_size.h"

namespace quillmoor::fuzz {
namespace {

constexpr std::uint64_t kMostPixels = 3840 * 2160;
constexpr std::size_t kMostBytes = 4 << 20;
constexpr std::uint64_t kMostBytesOfADecode = host::DecodingEnvelope::kMemoryBytes;
// What the running app and the sanitizers' bookkeeping hold besides.
constexpr std::uint64_t kMostBytesOfTheApp = 768 << 20;
constexpr ui::PictureSize kAvatarFit{48, 48}, kCardFit{1024, 1024};
// Each fit's decode, whose own code the sanitizers slow down about twice at this build's optimisation.
constexpr auto kMostSecondsOfAnInput = 2 * 2 * host::DecodingEnvelope::kProcessorTimeUnslowed.count();

void Decode(const std::string& input, ui::PictureSize fit, std::optional<ui::PictureSize> declared) {
  Bitmap decoded;
  const ui::DecodeRequest request{.Fit = fit, .MostPixels = kMostPixels, .MostScans = 64};
  if (!Accepts([&] { decoded = ui::ScaledToFit(host::DecodePicture(input, request), fit); })) return;
  Require(declared && declared->Pixels() <= kMostPixels, "a decoded picture is within the limit its headers give");
  const auto width = static_cast<std::uint32_t>(decoded.Width()), height = static_cast<std::uint32_t>(decoded.Height());
  Require(width <= std::min(fit.Width, declared->Width) && height <= std::min(fit.Height, declared->Height),
          "a picture is decoded into its fit, and no larger than its headers give");
}

}  // namespace

void Run(const std::string& input) {
  const auto declared = ui::ReadPictureSize(input);
  ui::CountJpegScans(input);
  for (const auto fit : {kAvatarFit, kCardFit}) Decode(input, fit, declared);
}

}  // namespace quillmoor::fuzz

// As the decoding process's allocator does at the envelope, the sanitizer's gives null for more than it in one piece.
static_assert(quillmoor::host::DecodingEnvelope::kMemoryBytes == 128 << 20, "the size below");
extern "C" const char* __asan_default_options() {
  return "allocator_may_return_null=1:max_allocation_size_mb=128";
}

// The limits go after the command line's, which they override.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  using namespace quillmoor::fuzz;
  constexpr auto megabytes = [](std::uint64_t bytes) { return std::to_string(bytes >> 20); };
  static std::vector<std::string> limits = {
      "-malloc_limit_mb=" + megabytes(kMostBytesOfADecode),
      "-rss_limit_mb=" + megabytes(kMostBytesOfTheApp + kMostBytesOfADecode),
      "-timeout=" + std::to_string(kMostSecondsOfAnInput),
      "-max_len=" + std::to_string(kMostBytes),
  };
  static std::vector<char*> arguments(*argv, *argv + *argc);
  for (auto& limit : limits) arguments.push_back(limit.data());
  arguments.push_back(nullptr);
  *argc = static_cast<int>(arguments.size() - 1);
  *argv = arguments.data();
  return 0;
}
