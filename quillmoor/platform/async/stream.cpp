/*
 * Builds the stream operators as sources: functions that feed a given sink from one or more other
 * sources. Starting runs from the last operator back to the first, as each makes an upstream sink
 * and starts its source with it; values and ends travel the other way. An operator handles only
 * the values or ends it cares about and lets the rest pass straight through. Counters and flags
 * are made inside the start function, so that each subscription has its own.
 */
#include "quillmoor/platform/async/stream.h"

#include <atomic>

#include "quillmoor/platform/base/log.h"

namespace quillmoor::detail {
namespace {

using Pause = std::function<Task<>(std::exception_ptr, int, std::stop_token)>;

// A closed sink starts nothing, which lets an earlier step of an operator call off a later one.
void Feed(const Source& source, const SinkPtr& out, Sink::ValueHandler onValue = {}, Sink::EndHandler onEnd = {}) {
  if (!out->IsClosed()) (*source)(out->MakeUpstream(std::move(onValue), std::move(onEnd)));
}

// Feeds `out` with the source's values, and gives the error that ended it, or null.
Task<std::exception_ptr> Attempt(const Source& source, const SinkPtr& out) {
  const CompletionSource<std::exception_ptr> ended;
  // Handling the end here keeps an error from closing `out`, which the next attempt still needs.
  Feed(source, out, {}, [ended](std::exception_ptr error) { ended.SetValue(std::move(error)); });
  return ended.GetTask();
}

Task<> AttemptUntilComplete(Source source, SinkPtr out, Pause pause) {
  // Taken once for all rounds, so that failed attempts don't pile up resources in `out`.
  const auto stop = StopOnClose(*out);
  int failures = 0;
  while (const auto error = co_await Attempt(source, out)) co_await pause(error, ++failures, stop);
}

}  // namespace

Source MakeSource(std::function<void(const SinkPtr&)> start) {
  return std::make_shared<Source::element_type>(
      [start = std::move(start)](const SinkPtr& out) { out->FailOnThrow([&] { start(out); }); });
}

std::stop_token StopOnClose(Sink& sink) {
  std::stop_source stop;
  sink.Hold(Subscription([stop]() mutable { stop.request_stop(); }));
  return stop.get_token();
}

Source Transform(Source source, std::function<Sink::Value(const Sink::Value&)> changeOrDrop) {
  return MakeSource([=](const SinkPtr& out) {
    Feed(source, out, [=](const Sink::Value& value) {
      // Null must not reach Next: a sink takes a notification without a value for the end.
      if (auto changed = changeOrDrop(value)) out->Next(std::move(changed));
    });
  });
}

Source FlatMap(Source source, std::function<Source(const Sink::Value&)> next) {
  return MakeSource([=](const SinkPtr& out) {
    // Counts the source itself and the inner streams still running. Three streams that end at once
    // take it from 1 to 2 and back three times; then the source's own end brings 0.
    const auto running = std::make_shared<std::atomic<int>>(1);
    const auto endOne = [=](std::exception_ptr error) {
      if (error || --*running == 0) out->End(error);
    };
    const auto startOne = [=](const Sink::Value& value) {
      // Counted before it starts, or an inner stream that ends at once would bring 0 while the
      // source is still running.
      ++*running;
      Feed(next(value), out, {}, endOne);
    };
    Feed(source, out, startOne, endOne);
  });
}

Source Catch(Source source, std::function<Source(std::exception_ptr)> next) {
  return MakeSource([=](const SinkPtr& out) {
    // The replacement is fed without handlers, so an error of its own is not caught again.
    Feed(source, out, {}, [=](std::exception_ptr error) { error ? Feed(next(error), out) : out->End(nullptr); });
  });
}

Source RetryWhen(Source source, Pause pause) {
  return MakeSource([=](const SinkPtr& out) {
    AttemptUntilComplete(source, out, pause).OnDone([out](const Task<>& done) { out->End(done.Failure()); });
  });
}

Source First(Source source) {
  return MakeSource([=](const SinkPtr& out) {
    Feed(source, out, [out](const Sink::Value& value) {
      out->Next(value);
      out->End(nullptr);
    });
  });
}

Source TakeUntil(Source source, Source other) {
  return MakeSource([=](const SinkPtr& out) {
    const auto passOnError = [out](std::exception_ptr error) {
      if (error) out->End(error);
    };
    // Goes first: if `other` yields at once, `out` is closed and the source never starts. An end
    // without a value changes nothing.
    Feed(other, out, [out](const Sink::Value&) { out->End(nullptr); }, passOnError);
    Feed(source, out);
  });
}

Source SwitchIfEmpty(Source source, Source other) {
  return MakeSource([=](const SinkPtr& out) {
    // A plain bool will do, as a single upstream sink calls both handlers, one at a time.
    const auto empty = std::make_shared<bool>(true);
    const auto passOn = [=](const Sink::Value& value) {
      *empty = false;
      out->Next(value);
    };
    Feed(source, out, passOn, [=](std::exception_ptr error) { !error && *empty ? Feed(other, out) : out->End(error); });
  });
}

Source Timeout(Source source, Duration limit) {
  return MakeSource([=](const SinkPtr& out) {
    const auto answered = std::make_shared<std::atomic<bool>>(false);
    const auto expire = [=] {
      if (!*answered) out->End(MakeError(ErrorKind::Timeout, "The operation has timed out."));
    };
    // The timer only posts `expire`, which reads the flag on the main thread, so a value that
    // arrives in between still counts. The first value doesn't cancel the timer, but closing `out`
    // does.
    out->Hold(Subscription([timer = Timer(limit, [expire] { PostToMainThread(expire); })] {}));
    Feed(source, out, [=](const Sink::Value& value) {
      *answered = true;
      out->Next(value);
    });
  });
}

Source Finally(Source source, std::function<void()> action) {
  return MakeSource([=](const SinkPtr& out) {
    const auto once = [action, called = std::make_shared<std::atomic<bool>>(false)] {
      // The end and the release of the held subscription both come here; the exchange lets only
      // the first run the action.
      if (!called->exchange(true)) LogFailureOf(action);
    };
    out->Hold(Subscription(once));
    Feed(source, out, {}, [=](std::exception_ptr error) {
      once();
      out->End(error);
    });
  });
}

Source ObserveOnMainThread(Source source) {
  return MakeSource([=](const SinkPtr& out) {
    const auto onMain = [waiting = std::make_shared<std::atomic<int>>(0)](Action work) {
      // Work still waiting must go first: if a worker has posted 1, a 2 made on the main thread
      // would otherwise overtake it.
      if (IsMainThread() && *waiting == 0) return work();
      ++*waiting;
      PostToMainThread([waiting, work = std::move(work)] {
        --*waiting;
        work();
      });
    };
    Feed(
        source, out, [=](const Sink::Value& value) { onMain([=] { out->Next(value); }); },
        [=](std::exception_ptr error) { onMain([=] { out->End(error); }); });
  });
}

Source SubscribeOnMainThread(Source source) {
  // If the subscriber leaves before the posted work runs, Feed finds the sink closed and starts
  // nothing.
  return MakeSource(
      [=](const SinkPtr& out) { IsMainThread() ? Feed(source, out) : PostToMainThread([=] { Feed(source, out); }); });
}

}  // namespace quillmoor::detail
