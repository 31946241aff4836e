#pragma once

#include <stop_token>

#include "quillmoor/platform/async/task.h"
#include "quillmoor/platform/base/event.h"
#include "quillmoor/platform/engine/component.h"

// The frame loop as seen from inside: its clocks, its events, and waits for routines (coroutines that advance with the
// frames). Main thread only, except where noted.

namespace quillmoor {

// Times are in seconds since the app started. All but RealtimeSinceStartup stand still during a frame.
class Time {
 public:
  static constexpr Duration kFixedStep = std::chrono::milliseconds(20);

  // Game time follows the scale, and counts no frame as longer than a third of a second.
  static double Game();
  static float Delta();
  static float Scale();
  static void SetScale(float scale);

  static double Unscaled();
  static Duration UnscaledElapsed();
  static float UnscaledDelta();
  // The unscaled time of the latest fixed step.
  static double FixedUnscaled();

  static std::int64_t FrameCount();

  // Any thread.
  static double RealtimeSinceStartup();
};

// For code that is not a component. Each is raised after the components' hooks of that phase.
class Frames {
 public:
  static Event<>& OnFixedStep();
  static Event<>& OnEndOfFrame();
};

// What a waiting routine depends on. The routine is destroyed instead of resumed once a stop is requested, or once the
// component is destroyed, its object deactivated or its StopRoutines called; so after `co_await NextFrame(this)` a
// component may go on using `this`.
class RoutineOwner {
 public:
  RoutineOwner() = default;
  RoutineOwner(std::stop_token stop) : _stop(std::move(stop)) {}
  RoutineOwner(const Component* component, std::stop_token stop = {});

  bool IsGone() const;

 private:
  bool _bound = false;
  Weak<const Component> _component;
  std::uint32_t _epoch = 0;
  std::stop_token _stop;
};

namespace detail {

struct FrameWait {
  enum class Kind { NextFrame, EndOfFrame, GameTime, RealTime };

  void operator()(Action rest) const;

  Kind Until;
  Duration Length;
  RoutineOwner Owner;
};

}  // namespace detail

using FrameAwaiter = ResumeBy<detail::FrameWait>;

// Goes on after the next frame's updates.
FrameAwaiter NextFrame(RoutineOwner owner = {});
// Goes on after the late updates, of this frame if they are still to come.
FrameAwaiter EndOfFrame(RoutineOwner owner = {});
// Go on after the updates of the first later frame by which the time has passed.
FrameAwaiter GameDelay(Duration time, RoutineOwner owner = {});
FrameAwaiter RealDelay(Duration time, RoutineOwner owner = {});

}  // namespace quillmoor
