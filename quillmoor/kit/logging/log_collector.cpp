/*
 * Formats or caps incoming log lines and queues them in an Outbox, which closes the open batch
 * when a flush is due and posts the closed ones. The log listeners and the posting coroutine share
 * ownership of the Outbox, so it can outlive its collector. One mutex guards the open batch, the
 * closed queue and the flag that keeps a single PostAll loop at work.
 */
#include "quillmoor/kit/logging/log_collector.h"

#include <deque>

#include <unistd.h>

#include "quillmoor/kit/logging/log_batch.h"
#include "quillmoor/platform/base/date_time.h"
#include "quillmoor/platform/base/mutex.h"

namespace quillmoor::kit {
namespace {

std::string StampedLine(char letter, std::string_view text) {
  return fmt::format("[{}] {} {} {}", gettid(), DateTime::Now().Format("yyyy-MM-ddTHH:mm:ss"), letter, text);
}

char LetterOf(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return 'I';
    case LogLevel::Warning:
      return 'W';
    case LogLevel::Error:
    case LogLevel::Exception:
      return 'E';
  }
  return 'V';
}

// The engine log caps its own lines; those of the Android log are capped here.
std::string CappedLine(std::string line) {
  auto capped = CappedLogText(line);
  return capped ? std::move(*capped) : std::move(line);
}

// The stack trace follows on lines of its own and is left out for Info. However many lines it
// spans, the entry counts as one towards FLUSH_LINES.
std::string EngineLine(const LogEntry& entry) {
  auto line = StampedLine(LetterOf(entry.Level), entry.Message);
  if (entry.Level != LogLevel::Info && !entry.StackTrace.empty()) line.append("\n").append(entry.StackTrace);
  return line;
}

}  // namespace

// Gathers lines into batches and posts those one at a time, in order.
class LogCollector::Outbox : public std::enable_shared_from_this<Outbox> {
 public:
  // Due obeys the time and count limits and, like Idle, yields to a posting under way. Always
  // heeds neither.
  enum class When { Due, Idle, Always };

  void BeginSession(std::string serverUrl, std::string sessionId) {
    const Lock lock(_mutex);
    _open.ServerUrl = std::move(serverUrl);
    _open.SessionId = std::move(sessionId);
  }

  void Add(std::string line) {
    const Lock lock(_mutex);
    _open.Lines.push_back(std::move(line));
  }

  void Receive(std::string line) {
    Add(std::move(line));
    Flush(When::Due);
  }

  void Flush(When when) {
    if (CloseBatch(when)) PostAll(shared_from_this()).Forget();
  }

 private:
  // Whether the caller has to start the posting.
  bool CloseBatch(When when) {
    const Lock lock(_mutex);
    const auto now = Clock::Now();
    // Both limits are exclusive: 500 lines or exactly 60 seconds are not yet due.
    const bool due = now - _lastFlushTime > FLUSH_INTERVAL || _open.Lines.size() > FLUSH_LINES;
    if ((when == When::Due && !due) || (when != When::Always && _isFlushing)) return false;
    _lastFlushTime = now;
    // Lines from before the first session wait for it.
    if (_open.Lines.empty() || _open.ServerUrl.empty()) return false;
    // The address and session stay in the open batch for the lines to come, and LogId runs on
    // across sessions.
    _closed.push_back({_open.ServerUrl, _open.SessionId, ++_open.LogId, std::exchange(_open.Lines, {})});
    // True just for the caller that finds no loop running; otherwise the running loop picks the
    // batch up.
    return !std::exchange(_isFlushing, true);
  }

  std::optional<LogBatch> TakeClosedBatch() {
    const Lock lock(_mutex);
    // The flag falls under the same lock that finds the queue empty, so a batch closed a moment
    // later starts a new loop and is not stranded.
    _isFlushing = !_closed.empty();
    if (!_isFlushing) return std::nullopt;
    auto batch = std::move(_closed.front());
    _closed.pop_front();
    return batch;
  }

  static Task<> PostAll(std::shared_ptr<Outbox> self) {
    while (auto batch = self->TakeClosedBatch()) {
      const auto posting = PostLogBatch(std::move(*batch));
      co_await Settled(posting);
      posting.Forget();
    }
  }

  Mutex _mutex;
  LogBatch _open QM_GUARDED_BY(_mutex);
  std::deque<LogBatch> _closed QM_GUARDED_BY(_mutex);
  Duration _lastFlushTime QM_GUARDED_BY(_mutex) = Clock::Now();
  bool _isFlushing QM_GUARDED_BY(_mutex) = false;
};

LogCollector::LogCollector() : _outbox(std::make_shared<Outbox>()) {}

void LogCollector::Start(std::string serverPostURL, std::string sessionID) {
  // Has to come before BeginSession, which overwrites the address and session that the old lines
  // are closed with.
  Stop();
  _outbox->BeginSession(std::move(serverPostURL), std::move(sessionID));
  if (ListenToLogcat()) return;
  // Also replaces the subscription that ListenToLogcat leaves behind when starting the listener
  // throws.
  _listening = OnLog().Subscribe([outbox = _outbox](const LogEntry& entry) { outbox->Receive(EngineLine(entry)); });
}

bool LogCollector::ListenToLogcat() {
  try {
    if (!_logcatListener.canReadFromLogcat()) return false;
    // Subscribes before the listener starts, so that its first lines are not missed.
    _listening = _logcatListener.logMessageReceivedThreaded().Subscribe(
        [outbox = _outbox](const std::string& line) { outbox->Receive(CappedLine(line)); });
    _logcatListener.Start();
    return true;
  } catch (const JavaError&) {
    LogException(std::current_exception());
    return false;
  }
}

void LogCollector::Stop() {
  // A failure here is logged and goes no further, so the subscription still ends and the queued
  // lines still go out.
  LogFailureOf([this] { _logcatListener.Stop(); });
  _listening.Reset();
  _outbox->Flush(Outbox::When::Always);
}

void LogCollector::Label(std::string_view text) {
  _outbox->Add(StampedLine('L', text));
}

void LogCollector::ReceivedLog(std::string line) {
  _outbox->Receive(CappedLine(std::move(line)));
}

void LogCollector::ReceivedEngineLog(std::string_view message, std::string_view stackTrace, LogLevel level) {
  ReceivedLog(EngineLine({level, message, stackTrace}));
}

void LogCollector::Flush() {
  _outbox->Flush(Outbox::When::Idle);
}

}  // namespace quillmoor::kit
