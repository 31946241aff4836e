#pragma once

#include <concepts>
#include <memory>
#include <utility>

namespace quillmoor {

// A piece of work to run later. Unlike std::function it may own things that only move, and so only moves itself.
class Action {
 public:
  Action() = default;

  template <class F>
    requires(!std::same_as<F, Action> && std::invocable<F&>)
  Action(F work) : _work(std::make_unique<Holder<F>>(std::move(work))) {}

  explicit operator bool() const { return _work != nullptr; }
  void operator()() const { _work->Run(); }

 private:
  struct Work {
    virtual ~Work() = default;
    virtual void Run() = 0;
  };

  template <class F>
  struct Holder final : Work {
    explicit Holder(F&& work) : Callable(std::move(work)) {}
    void Run() override { Callable(); }
    F Callable;
  };

  std::unique_ptr<Work> _work;
};

// Work that may be dropped unrun, as a queue drops what has not begun when the app shuts down: destroyed without
// having run, it runs `onDropped` instead, so that nothing waits for ever on it. It only moves.
template <class Run, class Dropped>
class RunOrDrop {
 public:
  RunOrDrop(Run run, Dropped onDropped) : _run(std::move(run)), _onDropped(std::move(onDropped)) {}
  RunOrDrop(RunOrDrop&& other) noexcept
      : _run(std::move(other._run)),
        _onDropped(std::move(other._onDropped)),
        _pending(std::exchange(other._pending, false)) {}
  RunOrDrop& operator=(RunOrDrop&&) = delete;
  ~RunOrDrop() {
    if (_pending) _onDropped();
  }

  void operator()() {
    _pending = false;
    _run();
  }

 private:
  Run _run;
  Dropped _onDropped;
  bool _pending = true;
};

// Runs a function when the scope ends, however it ends.
template <class F>
class ScopeExit {
 public:
  explicit ScopeExit(F onExit) : _onExit(std::move(onExit)) {}
  ScopeExit(const ScopeExit&) = delete;
  ScopeExit& operator=(const ScopeExit&) = delete;
  ~ScopeExit() { _onExit(); }

 private:
  F _onExit;
};

}  // namespace quillmoor
