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
