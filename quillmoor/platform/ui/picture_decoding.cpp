#include "quillmoor/platform/ui/picture_decoding.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <deque>
#include <thread>

#include "quillmoor/platform/base/app_static.h"
#include "quillmoor/platform/base/mutex.h"

namespace quillmoor::ui {
namespace {

constexpr int kDecodeThreads = 2;

struct Decode {
  ImageLoader::Decoder Decoder;
  std::string Bytes;
  DecodeRequest Request;
  CompletionSource<Bitmap> Done;

  // On the decoding thread, which hands whoever awaits the picture to a worker.
  void Run() {
    try {
      Done.SetValue(ScaledToFit(Decoder(Bytes, Request), Request.Fit), PostToWorker);
    } catch (...) {
      Done.SetError(std::current_exception(), PostToWorker);
    }
  }
};

// Lasts one run of the app: ending it stops the decode in hand, drops those in line and waits for the threads.
class DecodeThreads {
 public:
  DecodeThreads() {
    for (auto& thread : _threads) thread = std::thread([this] { Serve(); });
  }

  ~DecodeThreads() {
    std::deque<Decode> dropped;
    {
      const Lock lock(_mutex);
      _stopping = true;
      dropped.swap(_queue);
    }
    _stop.request_stop();
    _signal.notify_all();
    for (auto& thread : _threads) thread.join();
  }

  DecodeThreads(const DecodeThreads&) = delete;

  Task<Bitmap> Post(Decode decode) {
    decode.Request.Stop = _stop.get_token();
    auto done = decode.Done.GetTask();
    {
      const Lock lock(_mutex);
      _queue.push_back(std::move(decode));
    }
    _signal.notify_one();
    return done;
  }

 private:
  void Serve() {
    while (auto decode = Take()) decode->Run();
  }

  std::optional<Decode> Take() {
    Lock lock(_mutex);
    while (_queue.empty() && !_stopping) lock.Wait(_signal);
    if (_stopping) return std::nullopt;
    std::optional<Decode> decode(std::move(_queue.front()));
    _queue.pop_front();
    return decode;
  }

  Mutex _mutex;
  std::deque<Decode> _queue QM_GUARDED_BY(_mutex);
  bool _stopping QM_GUARDED_BY(_mutex) = false;
  std::condition_variable _signal;
  std::stop_source _stop;
  std::array<std::thread, kDecodeThreads> _threads;
};

AppStatic<DecodeThreads> decodeThreads;

// The share of `count` source cells that falls under target cell `index` of `target`, as a first cell and an end.
std::pair<int, int> CellsUnder(int index, int target, int count) {
  const auto first = static_cast<int>(std::int64_t{index} * count / target);
  const auto end = static_cast<int>(std::int64_t{index + 1} * count / target);
  return {first, std::max(end, first + 1)};
}

Pixel Average(const PixelRows& picture, std::pair<int, int> columns, std::pair<int, int> rows) {
  std::array<std::uint64_t, 3> colour{};
  std::uint64_t opacity = 0, cells = 0;
  for (int y = rows.first; y < rows.second; ++y) {
    for (int x = columns.first; x < columns.second; ++x) {
      const Pixel pixel = picture.At(x, y);
      colour[0] += std::uint64_t{pixel.R} * pixel.A;
      colour[1] += std::uint64_t{pixel.G} * pixel.A;
      colour[2] += std::uint64_t{pixel.B} * pixel.A;
      opacity += pixel.A;
      ++cells;
    }
  }
  if (opacity == 0) return {};
  const auto share = [&](std::uint64_t sum) { return static_cast<std::uint8_t>((sum + opacity / 2) / opacity); };
  return {share(colour[0]), share(colour[1]), share(colour[2]),
          static_cast<std::uint8_t>((opacity + cells / 2) / cells)};
}

int Fitted(int side, std::uint32_t fit) {
  return fit == 0 ? side : static_cast<int>(std::min<std::uint32_t>(static_cast<std::uint32_t>(side), fit));
}

}  // namespace

Task<Bitmap> DecodeApart(ImageLoader::Decoder decoder, std::string bytes, DecodeRequest request) {
  return decodeThreads->Post({std::move(decoder), std::move(bytes), std::move(request), {}});
}

Bitmap ScaledToFit(const PixelRows& picture, PictureSize fit) {
  Bitmap fitted(Fitted(picture.Width, fit.Width), Fitted(picture.Height, fit.Height));
  const bool whole = fitted.Width() == picture.Width && fitted.Height() == picture.Height;
  for (int y = 0; y < fitted.Height(); ++y) {
    if (whole) {
      std::copy_n(&picture.Bottom[y * picture.Stride], picture.Width, &fitted.At(0, y));
      continue;
    }
    const auto rows = CellsUnder(y, fitted.Height(), picture.Height);
    for (int x = 0; x < fitted.Width(); ++x) {
      fitted.At(x, y) = Average(picture, CellsUnder(x, fitted.Width(), picture.Width), rows);
    }
  }
  return fitted;
}

Bitmap ScaledToFit(Bitmap picture, PictureSize fit) {
  const bool fits =
      Fitted(picture.Width(), fit.Width) == picture.Width() && Fitted(picture.Height(), fit.Height) == picture.Height();
  return fits ? picture : ScaledToFit(PixelRows::Of(picture), fit);
}

}  // namespace quillmoor::ui
