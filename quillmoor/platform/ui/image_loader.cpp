#include "quillmoor/platform/ui/image_loader.h"

#include <algorithm>
#include <deque>

#include <fmt/format.h>

#include "quillmoor/platform/async/timers.h"
#include "quillmoor/platform/base/app_static.h"
#include "quillmoor/platform/net/http_client.h"
#include "quillmoor/platform/ui/picture_decoding.h"

namespace quillmoor::ui {
namespace {

// The loader keeps the latest pictures, as long as those decoded hold no more pixels than this many times the limit of
// one, so that a list of avatars at many addresses cannot take the phone's memory.
constexpr std::size_t kPicturesKept = 64;
constexpr std::uint64_t kPictureLimitsKept = 4;

// A file's first piece arrives without a turn, however slowly its host sends it: most pictures are no larger, and no
// more comes in time over a slow link, which brings 250,000 bytes in `kLongestRead` at 2,500 bytes a second. A file
// that is larger takes a turn for the rest, which it holds until it is decoded, so the number of turns bounds the
// memory of large files that all arrive at once. A host that never answers holds a connection, which it loses once it
// has sent nothing for `kLongestSilence`; a file has `kLongestRead` to arrive, not counting the wait for a turn.
constexpr std::size_t kFirstPiece = 256 * 1024;
constexpr int kPicturesInHand = 8;
constexpr std::chrono::seconds kLongestSilence{10};
constexpr Duration kLongestRead = net::HttpClient::kDefaultTimeout;

struct Picture {
  std::string Url;
  PictureSize Fit;
  Task<Sprite> Load;
  Duration Began;

  bool IsWorthRetrying() const { return Load.Failure() && Clock::Now() - Began >= ImageLoader::kRetryAfter; }
};

// Turns for the pictures in hand, given in the order asked for. A picture that waits for one holds no thread.
class Turns {
  struct Passer {
    void operator()(Turns* turns) const { turns->Pass(); }
  };

 public:
  // Passes the turn on when it is destroyed, which it must be while the turns last.
  using Turn = std::unique_ptr<Turns, Passer>;

  Task<Turn> Take() {
    const CompletionSource<> mine;
    {
      const Lock lock(_mutex);
      if (_free > 0) {
        --_free;
        mine.SetValue();
      } else {
        _waiting.push_back(mine);
      }
    }
    co_await mine.GetTask();
    co_return Turn(this);
  }

 private:
  void Pass() {
    std::optional<CompletionSource<>> next;
    {
      const Lock lock(_mutex);
      if (_waiting.empty()) return void(++_free);
      next = std::move(_waiting.front());
      _waiting.pop_front();
    }
    // On a worker, as the turn may pass from a thread that must not run the next picture's fetch.
    next->SetValue({}, PostToWorker);
  }

  Mutex _mutex;
  int _free QM_GUARDED_BY(_mutex) = kPicturesInHand;
  std::deque<CompletionSource<>> _waiting QM_GUARDED_BY(_mutex);
};

AppStatic<Guarded<ImageLoader::Decoder>> installedDecoder;
AppStatic<Guarded<std::deque<Picture>>> latestFirst;
// Shared by the loads of a run, which may end after its statics.
struct SharedTurns {
  std::shared_ptr<Turns> Of = std::make_shared<Turns>();
};
AppStatic<SharedTurns> turns;

// A small file may declare a picture of any size, which the decoder would allocate whole, or repeat cheap scans that
// each cost the decoder a pass over all of it.
void CheckSize(std::string_view url, std::string_view file, const ImageLoader::Limits& limits) {
  const auto size = ReadPictureSize(file);
  if (!size)
    throw Error(ErrorKind::InvalidData, fmt::format("The picture at {} is no PNG, JPEG, WebP or GIF file.", url));
  if (size->Pixels() > limits.MostPixels) {
    throw Error(ErrorKind::InvalidData, fmt::format("The picture at {} is {} x {} pixels, more than its limit of {}.",
                                                    url, size->Width, size->Height, limits.MostPixels));
  }
  if (const auto scans = CountJpegScans(file); scans > limits.MostScans) {
    throw Error(ErrorKind::InvalidData, fmt::format("The picture at {} has {} scans, more than its limit of {}.", url,
                                                    scans, limits.MostScans));
  }
}

// The body of a file on its way, which its time-out ends from another thread. That ends the transfer, and fails the
// read under way with a cancellation.
class Arrival {
 public:
  Arrival(std::string url, net::HttpBody body) : _url(std::move(url)), _body(std::move(body)) {}

  // The first `size` bytes of the file, or all of it when it is shorter, within `kLongestRead`.
  static Task<std::string> FirstPiece(std::shared_ptr<Arrival> arrival, std::size_t size) {
    auto piece = std::make_shared<std::string>(size, '\0');
    const auto filled = co_await Within(arrival, kLongestRead, arrival->Fill(piece));
    piece->resize(filled);
    piece->shrink_to_fit();
    co_return std::move(*piece);
  }

  // The file with what follows its first piece, within what is left of `kLongestRead` once the first came in `taken`.
  static Task<std::string> Rest(std::shared_ptr<Arrival> arrival, std::string file, std::size_t size, Duration taken) {
    co_return co_await Within(arrival, kLongestRead - taken, AppendRest(arrival, std::move(file), size));
  }

 private:
  Task<std::size_t> Fill(std::shared_ptr<std::string> piece) {
    const Lock lock(_mutex);
    return _body ? _body->Fill(std::move(piece)) : FailedTask<std::size_t>(TooLate());
  }

  // A piece at a time into a file of the `size` expected, so that no byte is held twice.
  static Task<std::string> AppendRest(std::shared_ptr<Arrival> arrival, std::string file, std::size_t size) {
    file.reserve(size);
    const auto piece = std::make_shared<std::string>(kFirstPiece, '\0');
    for (std::size_t filled = piece->size(); filled == piece->size();) {
      filled = co_await arrival->Fill(piece);
      file.append(*piece, 0, filled);
    }
    co_return file;
  }

  // The read's value, or a time-out once `limit` has passed.
  template <class T>
  static Task<T> Within(std::shared_ptr<Arrival> arrival, Duration limit, Task<T> read) {
    const Timer deadline(limit, [weak = std::weak_ptr(arrival)] {
      if (const auto late = weak.lock()) late->End();
    });
    try {
      co_return co_await std::move(read);
    } catch (const Error& error) {
      if (error.Kind() != ErrorKind::Cancelled || !arrival->HasEnded()) throw;
    }
    std::rethrow_exception(arrival->TooLate());
  }

  // Destroying the body ends its transfer, outside the lock.
  void End() {
    std::optional<net::HttpBody> ended;
    const Lock lock(_mutex);
    if (_body) ended.emplace(std::move(*_body));
    _body.reset();
    _ended = true;
  }

  bool HasEnded() {
    const Lock lock(_mutex);
    return _ended;
  }

  std::exception_ptr TooLate() const {
    return MakeError(ErrorKind::Timeout,
                     fmt::format("The picture at {} took longer than {} s to arrive.", _url,
                                 std::chrono::duration_cast<std::chrono::seconds>(kLongestRead).count()));
  }

  const std::string _url;
  Mutex _mutex;
  std::optional<net::HttpBody> _body QM_GUARDED_BY(_mutex);
  bool _ended QM_GUARDED_BY(_mutex) = false;
};

Task<Sprite> Fetch(std::string url, ImageLoader::Limits limits) {
  auto decode = installedDecoder->Get();
  if (!decode) throw Error(ErrorKind::NotSupported, "No image decoder is installed.");
  const auto turnsOfThisRun = turns->Of;
  // A picture is for anybody to see, and often handed on to another host.
  auto reply = co_await net::MakeWebClient(true, net::RedirectRule::AnyHost)
                   ->Open({.Url = url, .MostBodyBytes = limits.MostBytes, .LongestStall = kLongestSilence});
  if (reply.Status == 404) co_return nullptr;
  reply.EnsureSuccess();
  // What the file may be, as far as its headers say.
  const auto declared = reply.ContentLength();
  const auto size = declared && *declared >= 0 ? std::min(std::size_t(*declared), limits.MostBytes) : limits.MostBytes;
  const auto arrival = std::make_shared<Arrival>(url, std::move(reply.Body));
  const auto began = Clock::Now();
  auto file = co_await Arrival::FirstPiece(arrival, std::min(size, kFirstPiece));
  std::optional<Turns::Turn> turn;
  if (file.size() == kFirstPiece && size > kFirstPiece) {
    const auto taken = Clock::Now() - began;
    // Until its turn the rest waits at the socket, which takes no more than a read-ahead.
    turn = co_await turnsOfThisRun->Take();
    file = co_await Arrival::Rest(arrival, std::move(file), size, taken);
  }
  CheckSize(url, file, limits);
  const DecodeRequest request{.Fit = limits.Fit, .MostPixels = limits.MostPixels, .MostScans = limits.MostScans};
  co_return MakeSprite(co_await DecodeApart(std::move(decode), std::move(file), request));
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
    const auto known =
        std::ranges::find_if(pictures, [&](const Picture& kept) { return kept.Url == url && kept.Fit == limits.Fit; });
    if (known != pictures.end()) {
      picture = std::move(*known);
      pictures.erase(known);
    }
    // A failed picture would otherwise be fetched again each time it is shown.
    if (!picture || picture->IsWorthRetrying()) {
      picture = Picture{url, limits.Fit, FetchAndMakeRoom(url, limits), Clock::Now()};
    }
    const auto load = picture->Load;
    pictures.push_front(std::move(*picture));
    if (pictures.size() > kPicturesKept) pictures.pop_back();
    return load;
  });
}

}  // namespace quillmoor::ui
