#include "quillmoor/platform/ui/image_loader.h"

#include <algorithm>
#include <deque>

#include <fmt/format.h>

#include "quillmoor/platform/base/app_static.h"
#include "quillmoor/platform/net/http_client.h"
#include "quillmoor/platform/ui/picture_size.h"

namespace quillmoor::ui {
namespace {

// The loader keeps the latest pictures, as long as those decoded hold no more pixels than this many times the limit of
// one, so that a list of avatars at many addresses cannot take the phone's memory.
constexpr std::size_t kPicturesKept = 64;
constexpr std::uint64_t kPictureLimitsKept = 4;

struct Picture {
  std::string Url;
  Task<Sprite> Load;
  Duration Began;

  bool IsWorthRetrying() const { return Load.Failure() && Clock::Now() - Began >= ImageLoader::kRetryAfter; }
};

AppStatic<Guarded<ImageLoader::Decoder>> installedDecoder;
AppStatic<Guarded<std::deque<Picture>>> latestFirst;

// A small file may declare a picture of any size, which the decoder would allocate whole.
void CheckSize(std::string_view url, std::string_view file, std::uint64_t mostPixels) {
  const auto size = ReadPictureSize(file);
  if (!size) throw Error(ErrorKind::InvalidData, fmt::format("The picture at {} is no PNG or JPEG file.", url));
  if (size->Pixels() > mostPixels) {
    throw Error(ErrorKind::InvalidData, fmt::format("The picture at {} is {} x {} pixels, more than its limit of {}.",
                                                    url, size->Width, size->Height, mostPixels));
  }
}

Task<Sprite> Fetch(std::string url, ImageLoader::Limits limits) {
  const auto decode = installedDecoder->Get();
  if (!decode) throw Error(ErrorKind::NotSupported, "No image decoder is installed.");
  const auto reply = co_await net::MakeWebClient(true)->Send({.Url = url, .MostBodyBytes = limits.MostBytes});
  if (reply.Status == 404) co_return nullptr;
  reply.EnsureSuccess();
  CheckSize(url, reply.Body, limits.MostPixels);
  co_return MakeSprite(decode(reply.Body));
}

std::uint64_t PixelsOf(const Picture& picture) {
  if (!picture.Load.Succeeded()) return 0;
  const auto sprite = picture.Load.Get();
  return sprite ? sprite->Picture.Pixels().size() : 0;
}

void ForgetPast(std::uint64_t mostPixels) {
  latestFirst->With([&](std::deque<Picture>& pictures) {
    std::uint64_t held = 0;
    auto kept = pictures.begin();
    while (kept != pictures.end() && (held += PixelsOf(*kept)) <= mostPixels) ++kept;
    pictures.erase(kept, pictures.end());
  });
}

// The picture in hand is not counted, as its load is yet to end.
Task<Sprite> FetchAndMakeRoom(std::string url, ImageLoader::Limits limits) {
  auto sprite = co_await Fetch(url, limits);
  // A fetch that ended at once would otherwise go on inside the pictures' lock, which the caller holds.
  co_await WorkerThread();
  ForgetPast(kPictureLimitsKept * limits.MostPixels);
  co_return sprite;
}

}  // namespace

void ImageLoader::InstallDecoder(Decoder decoder) {
  installedDecoder->Set(std::move(decoder));
}

Task<Sprite> ImageLoader::Load(const std::string& url, Limits limits) {
  return latestFirst->With([&](std::deque<Picture>& pictures) {
    std::optional<Picture> picture;
    if (const auto known = std::ranges::find(pictures, url, &Picture::Url); known != pictures.end()) {
      picture = std::move(*known);
      pictures.erase(known);
    }
    // A failed picture would otherwise be fetched again each time it is shown.
    if (!picture || picture->IsWorthRetrying()) picture = Picture{url, FetchAndMakeRoom(url, limits), Clock::Now()};
    const auto load = picture->Load;
    pictures.push_front(std::move(*picture));
    if (pictures.size() > kPicturesKept) pictures.pop_back();
    return load;
  });
}

}  // namespace quillmoor::ui
