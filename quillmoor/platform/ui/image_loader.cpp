#include "quillmoor/platform/ui/image_loader.h"

#include <algorithm>
#include <deque>

#include "quillmoor/platform/base/app_static.h"
#include "quillmoor/platform/net/http_client.h"

namespace quillmoor::ui {
namespace {

constexpr std::size_t kPicturesKept = 64;

struct Picture {
  std::string Url;
  Task<Sprite> Load;
  Duration Began;

  bool IsWorthRetrying() const { return Load.Failure() && Clock::Now() - Began >= ImageLoader::kRetryAfter; }
};

AppStatic<Guarded<ImageLoader::Decoder>> installedDecoder;
AppStatic<Guarded<std::deque<Picture>>> latestFirst;

Task<Sprite> Fetch(std::string url, std::size_t mostBytes) {
  const auto decode = installedDecoder->Get();
  if (!decode) throw Error(ErrorKind::NotSupported, "No image decoder is installed.");
  const auto reply = co_await net::MakeWebClient(true)->Send({.Url = std::move(url), .MostBodyBytes = mostBytes});
  if (reply.Status == 404) co_return nullptr;
  reply.EnsureSuccess();
  co_return MakeSprite(decode(reply.Body));
}

}  // namespace

void ImageLoader::InstallDecoder(Decoder decoder) {
  installedDecoder->Set(std::move(decoder));
}

Task<Sprite> ImageLoader::Load(const std::string& url, std::size_t mostBytes) {
  return latestFirst->With([&](std::deque<Picture>& pictures) {
    std::optional<Picture> picture;
    if (const auto known = std::ranges::find(pictures, url, &Picture::Url); known != pictures.end()) {
      picture = std::move(*known);
      pictures.erase(known);
    }
    // A failed picture would otherwise be fetched again each time it is shown.
    if (!picture || picture->IsWorthRetrying()) picture = Picture{url, Fetch(url, mostBytes), Clock::Now()};
    const auto load = picture->Load;
    pictures.push_front(std::move(*picture));
    if (pictures.size() > kPicturesKept) pictures.pop_back();
    return load;
  });
}

}  // namespace quillmoor::ui
