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

int Fitted(int side, std::uint32_t fit) {
  return fit == 0 ? side : static_cast<int>(std::min<std::uint32_t>(static_cast<std::uint32_t>(side), fit));
}

// Which of `fitted` cells the cell `index` of `count` falls under, where `fitted` is at most `count`.
int CellUnder(int index, int count, int fitted) {
  return static_cast<int>(std::int64_t{index} * fitted / count);
}

// The first of `count` cells that falls under the fitted cell `cell`, or `count` past the last.
int FirstCellUnder(int cell, int count, int fitted) {
  return static_cast<int>((std::int64_t{cell} * count + fitted - 1) / fitted);
}

}  // namespace

Task<Bitmap> DecodeApart(ImageLoader::Decoder decoder, std::string bytes, DecodeRequest request) {
  return decodeThreads->Post({std::move(decoder), std::move(bytes), std::move(request), {}});
}

RowFitter::RowFitter(int width, int height, PictureSize fit)
    : _width(width), _height(height), _fitted(Fitted(width, fit.Width), Fitted(height, fit.Height)) {
  _sums.resize(_fitted.Width());
}

void RowFitter::Add(std::span<const Pixel> row) {
  if (_fitted.Width() == _width && _fitted.Height() == _height) {
    std::ranges::copy(row.first(_width), &_fitted.At(0, _height - 1 - _rowsAdded++));
    return;
  }
  const int fittedRow = CellUnder(_rowsAdded++, _height, _fitted.Height());
  for (int cell = 0, x = 0; cell < _fitted.Width(); ++cell) {
    auto& sum = _sums[cell];
    for (const int end = FirstCellUnder(cell + 1, _width, _fitted.Width()); x < end; ++x) {
      const Pixel pixel = row[x];
      sum.Red += std::uint64_t{pixel.R} * pixel.A;
      sum.Green += std::uint64_t{pixel.G} * pixel.A;
      sum.Blue += std::uint64_t{pixel.B} * pixel.A;
      sum.Opacity += pixel.A;
      ++sum.Cells;
    }
  }
  if (_rowsAdded == _height || CellUnder(_rowsAdded, _height, _fitted.Height()) != fittedRow) Emit(fittedRow);
}

void RowFitter::Emit(int fittedRow) {
  for (int x = 0; x < _fitted.Width(); ++x) {
    const auto sum = std::exchange(_sums[x], {});
    const auto share = [&](std::uint64_t part) {
      return static_cast<std::uint8_t>((part + sum.Opacity / 2) / std::max<std::uint64_t>(sum.Opacity, 1));
    };
    const auto opacity = static_cast<std::uint8_t>((sum.Opacity + sum.Cells / 2) / sum.Cells);
    _fitted.At(x, _fitted.Height() - 1 - fittedRow) = {share(sum.Red), share(sum.Green), share(sum.Blue), opacity};
  }
}

Bitmap ScaledToFit(const PixelRows& picture, PictureSize fit) {
  RowFitter fitter(picture.Width, picture.Height, fit);
  for (int y = picture.Height - 1; y >= 0; --y) {
    fitter.Add({&picture.Bottom[y * picture.Stride], static_cast<std::size_t>(picture.Width)});
  }
  return fitter.Take();
}

Bitmap ScaledToFit(Bitmap picture, PictureSize fit) {
  const bool fits =
      Fitted(picture.Width(), fit.Width) == picture.Width() && Fitted(picture.Height(), fit.Height) == picture.Height();
  return fits ? picture : ScaledToFit(PixelRows::Of(picture), fit);
}

}  // namespace quillmoor::ui
