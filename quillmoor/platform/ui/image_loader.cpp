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
};

AppStatic<Guarded<ImageLoader::Decoder>> installedDecoder;
AppStatic<Guarded<std::deque<Picture>>> latestFirst;

Task<Sprite> Fetch(std::string url) {
  const auto decode = installedDecoder->Get();
  if (!decode) throw Error(ErrorKind::NotSupported, "No image decoder is installed.");
  const auto reply = co_await net::MakeWebClient(true)->Send({.Url = std::move(url)});
  if (reply.Status == 404) co_return nullptr;
  reply.EnsureSuccess();
  co_return MakeSprite(decode(reply.Body));
}

}  // namespace

void ImageLoader::SetDecoder(Decoder decoder) {
  installedDecoder->Set(std::move(decoder));
}

Task<Sprite> ImageLoader::Load(const std::string& url) {
  return latestFirst->With([&](std::deque<Picture>& pictures) {
    Task<Sprite> load;
    if (const auto known = std::ranges::find(pictures, url, &Picture::Url); known != pictures.end()) {
      load = known->Load;
      pictures.erase(known);
    }
    if (!load || load.Failure()) load = Fetch(url);
    pictures.push_front({url, load});
    if (pictures.size() > kPicturesKept) pictures.pop_back();
    return load;
  });
}

}  // namespace quillmoor::ui
