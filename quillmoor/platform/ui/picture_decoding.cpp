/*
 * Decodes pictures on threads of its own and averages them down to a fit. DecodeApart queues a
 * Decode; a thread takes it, runs it and completes its task with the picture or the exception. The
 * two fitters add pixels into PixelSums and divide later, RowFitter after each fitted row and
 * ScatteredFitter in Take, and both map cells with CellUnder and FirstCellUnder. Rows are counted
 * from the top, while a Bitmap has its bottom row first, hence the flipped indices.
 */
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

// DecodeApart fills this by position, so the order of the members counts.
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
    // Declared outside the block, so that the dropped decodes are destroyed after the lock is
    // released and the threads are joined.
    std::deque<Decode> dropped;
    {
      const Lock lock(_mutex);
      // Set under the lock, or a thread between its check and its wait could miss the
      // notification, and the join would hang.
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
    // Taken before the move: once queued, the decode may run and finish before this function
    // returns.
    auto done = decode.Done.GetTask();
    {
      const Lock lock(_mutex);
      _queue.push_back(std::move(decode));
    }
    _signal.notify_one();
    return done;
  }

 private:
  // Each decode is destroyed, and its bytes with it, before the thread waits for the next.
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

// A fit of 0 sets no limit, and a side is never enlarged.
int Fitted(int side, std::uint32_t fit) {
  return fit == 0 ? side : static_cast<int>(std::min<std::uint32_t>(static_cast<std::uint32_t>(side), fit));
}

// Which of `fitted` cells the cell `index` of `count` falls under, where `fitted` is at most `count`.
int CellUnder(int index, int count, int fitted) {
  return static_cast<int>(std::int64_t{index} * fitted / count);
}

// The first of `count` cells that falls under the fitted cell `cell`, or `count` past the last.
int FirstCellUnder(int cell, int count, int fitted) {
  // The counterpart of CellUnder, rounding up where that rounds down. With 10 cells fitted to 4,
  // the groups start at 0, 3, 5 and 8, and a `cell` of 4 gives 10.
  return static_cast<int>((std::int64_t{cell} * count + fitted - 1) / fitted);
}

}  // namespace

Task<Bitmap> DecodeApart(ImageLoader::Decoder decoder, std::string bytes, DecodeRequest request) {
  return decodeThreads->Post({std::move(decoder), std::move(bytes), std::move(request), {}});
}

Pixel PixelSums::Average(std::uint64_t cells) const {
  const auto share = [&](std::uint64_t part) {
    // Dividing by the opacity keeps clear pixels from darkening the colour: an opaque red and a
    // clear pixel give red (65025 + 127) / 255 = 255 and opacity (255 + 1) / 2 = 128. The divisor
    // of at least 1 covers pixels that are all clear.
    return static_cast<std::uint8_t>((part + Opacity / 2) / std::max<std::uint64_t>(Opacity, 1));
  };
  const auto opacity = static_cast<std::uint8_t>((Opacity + cells / 2) / std::max<std::uint64_t>(cells, 1));
  return {share(Red), share(Green), share(Blue), opacity};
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
  ++_rowsOfFittedRow;
  for (int cell = 0, x = 0; cell < _fitted.Width(); ++cell) {
    // `x` runs on from cell to cell, so each pixel of the row goes into exactly one sum.
    for (const int end = FirstCellUnder(cell + 1, _width, _fitted.Width()); x < end; ++x) _sums[cell].Add(row[x]);
  }
  // A fitted row is complete once the next row would fall under another one.
  if (_rowsAdded == _height || CellUnder(_rowsAdded, _height, _fitted.Height()) != fittedRow) Emit(fittedRow);
}

void RowFitter::Emit(int fittedRow) {
  for (int x = 0; x < _fitted.Width(); ++x) {
    const auto columns = FirstCellUnder(x + 1, _width, _fitted.Width()) - FirstCellUnder(x, _width, _fitted.Width());
    const auto cells = std::uint64_t(columns) * std::uint64_t(_rowsOfFittedRow);
    // The exchange leaves the sum at zero for the next fitted row.
    _fitted.At(x, _fitted.Height() - 1 - fittedRow) = std::exchange(_sums[x], {}).Average(cells);
  }
  _rowsOfFittedRow = 0;
}

ScatteredFitter::ScatteredFitter(int width, int height, PictureSize fit)
    : _width(width),
      _height(height),
      _fittedWidth(Fitted(width, fit.Width)),
      _fittedHeight(Fitted(height, fit.Height)),
      _sums(std::size_t(_fittedWidth) * std::size_t(_fittedHeight)) {}

// True only where the sums take less than half the bytes of the whole picture.
bool ScatteredFitter::SavesMemory(int width, int height, PictureSize fit) {
  const auto fitted = std::uint64_t(Fitted(width, fit.Width)) * std::uint64_t(Fitted(height, fit.Height));
  return fitted * sizeof(PixelSums) * 2 < std::uint64_t(width) * std::uint64_t(height) * sizeof(Pixel);
}

// Each pixel may come only once, as Take divides by the number of pixels under a fitted one and
// not by how many were added.
void ScatteredFitter::Add(int x, int y, Pixel pixel) {
  const auto row = CellUnder(y, _height, _fittedHeight), column = CellUnder(x, _width, _fittedWidth);
  _sums[std::size_t(row) * std::size_t(_fittedWidth) + std::size_t(column)].Add(pixel);
}

Bitmap ScatteredFitter::Take() const {
  Bitmap fitted(_fittedWidth, _fittedHeight);
  for (int row = 0; row < _fittedHeight; ++row) {
    const auto rows = FirstCellUnder(row + 1, _height, _fittedHeight) - FirstCellUnder(row, _height, _fittedHeight);
    for (int column = 0; column < _fittedWidth; ++column) {
      const auto columns =
          FirstCellUnder(column + 1, _width, _fittedWidth) - FirstCellUnder(column, _width, _fittedWidth);
      const auto& sums = _sums[std::size_t(row) * std::size_t(_fittedWidth) + std::size_t(column)];
      fitted.At(column, _fittedHeight - 1 - row) = sums.Average(std::uint64_t(columns) * std::uint64_t(rows));
    }
  }
  return fitted;
}

Bitmap ScaledToFit(const PixelRows& picture, PictureSize fit) {
  RowFitter fitter(picture.Width, picture.Height, fit);
  // RowFitter wants the top row first, and that is the one farthest from `Bottom`.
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
