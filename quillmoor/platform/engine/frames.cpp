/*
 * Keeps the clocks, the waiting routines and the frame events, and runs each frame over them. A
 * co_await on a frame wait ends in FrameWait::operator(), which queues the rest of the coroutine;
 * one of the two ResumeRoutines passes of a frame later runs or drops it. RunFrame moves the
 * clocks first, so that all later phases see the same frame time.
 */
#include "quillmoor/platform/engine/frames.h"

#include <algorithm>

#include "quillmoor/platform/base/app_static.h"
#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/engine/frame_loop.h"
#include "quillmoor/platform/engine/scene_state.h"

namespace quillmoor {
namespace {

using detail::SceneState;
using WaitKind = detail::FrameWait::Kind;

// Bounds the catching up after a stall: at scale 1 a frame owes at most 17 fixed steps of 20 ms.
constexpr Duration kLongestGameFrame = Duration(std::chrono::seconds(1)) / 3;

struct Clocks {
  Duration StartedAt = Clock::Now();
  Duration Unscaled{};
  Duration UnscaledDelta{};
  Duration Game{};
  Duration GameDelta{};
  Duration FixedGame{};
  Duration FixedUnscaled{};
  float Scale = 1;
  std::int64_t Frame = 0;
};

struct Routine {
  WaitKind Until;
  Duration Due;
  std::int64_t Frame;
  RoutineOwner Owner;
  Action Rest;
};

struct FrameEvents {
  Event<> FixedStep, EndOfFrame;
};

AppStatic<Clocks> clocks;
AppStatic<std::vector<Routine>> routines;
AppStatic<FrameEvents> events;

void AdvanceClocks() {
  auto& time = *clocks;
  // Measured against the total, so that rounding cannot build up over the frames.
  time.UnscaledDelta = Clock::Now() - time.StartedAt - time.Unscaled;
  time.Unscaled += time.UnscaledDelta;
  time.GameDelta = FromSeconds(ToSeconds(std::min(time.UnscaledDelta, kLongestGameFrame)) * time.Scale);
  time.Game += time.GameDelta;
  ++time.Frame;
}

void RunFixedSteps() {
  auto& time = *clocks;
  // What is left below a full step carries over: at half speed, 20 ms frames give a step every
  // second frame.
  while (time.FixedGame + Time::kFixedStep <= time.Game) {
    time.FixedGame += Time::kFixedStep;
    // Spreads the steps over the frame. After a first frame of 60 ms at scale 1, they fall at 20,
    // 40 and 60 ms. The minimum keeps a step from landing before the frame began when the scale is
    // above 1.
    time.FixedUnscaled = time.Unscaled - std::min(time.Game - time.FixedGame, time.UnscaledDelta);
    SceneState::Get().Call(SceneState::Hook::FixedStep);
    LogFailureOf([] { events->FixedStep.Raise(); });
  }
}

bool IsDue(const Routine& routine, bool atEndOfFrame) {
  if (routine.Until == WaitKind::EndOfFrame || atEndOfFrame) {
    return routine.Until == WaitKind::EndOfFrame && atEndOfFrame;
  }
  const auto now = routine.Until == WaitKind::RealTime ? Clock::Now() : clocks->Game;
  // The frame test holds back NextFrame, whose zero length is due at once. With the game paused it
  // still resumes, as Due equals now.
  return routine.Frame < clocks->Frame && routine.Due <= now;
}

// Routines that begin to wait during this pass are left to the next.
void ResumeRoutines(bool atEndOfFrame) {
  auto& waiting = *routines;
  // Goes by index, since a resumed routine may wait again and so reallocate the vector.
  for (std::size_t index = 0, count = waiting.size(); index < count; ++index) {
    const bool gone = waiting[index].Owner.IsGone();
    if (!gone && !IsDue(waiting[index], atEndOfFrame)) continue;
    // Moving the action out marks the entry for the erase below. If the owner is gone, the action
    // is destroyed here without being run.
    const auto rest = std::move(waiting[index].Rest);
    if (!gone) LogFailureOf(rest);
  }
  std::erase_if(waiting, [](const Routine& routine) { return !routine.Rest; });
}

}  // namespace

double Time::Game() {
  return ToSeconds(clocks->Game);
}
float Time::Delta() {
  return static_cast<float>(ToSeconds(clocks->GameDelta));
}
float Time::Scale() {
  return clocks->Scale;
}
void Time::SetScale(float scale) {
  // Negative scales become 0, which pauses the game. The current frame's delta stays as it is.
  clocks->Scale = std::max(0.0f, scale);
}
double Time::Unscaled() {
  return ToSeconds(clocks->Unscaled);
}
Duration Time::UnscaledElapsed() {
  return clocks->Unscaled;
}
float Time::UnscaledDelta() {
  return static_cast<float>(ToSeconds(clocks->UnscaledDelta));
}
double Time::FixedUnscaled() {
  return ToSeconds(clocks->FixedUnscaled);
}
std::int64_t Time::FrameCount() {
  return clocks->Frame;
}

double Time::RealtimeSinceStartup() {
  const auto startedAt = clocks->StartedAt;
  return ToSeconds(Clock::Now() - startedAt);
}

Event<>& Frames::OnFixedStep() {
  return events->FixedStep;
}
Event<>& Frames::OnEndOfFrame() {
  return events->EndOfFrame;
}

RoutineOwner::RoutineOwner(const Component* component, std::stop_token stop)
    : _bound(true), _component(component), _epoch(component->RoutineEpoch()), _stop(std::move(stop)) {}

// Without _bound, an owner that never had a component would look like one whose component was
// destroyed.
bool RoutineOwner::IsGone() const {
  return _stop.stop_requested() || (_bound && (!_component || _component->RoutineEpoch() != _epoch));
}

FrameAwaiter NextFrame(RoutineOwner owner) {
  return {{WaitKind::NextFrame, {}, std::move(owner)}};
}
FrameAwaiter EndOfFrame(RoutineOwner owner) {
  return {{WaitKind::EndOfFrame, {}, std::move(owner)}};
}
FrameAwaiter GameDelay(Duration time, RoutineOwner owner) {
  return {{WaitKind::GameTime, time, std::move(owner)}};
}
FrameAwaiter RealDelay(Duration time, RoutineOwner owner) {
  return {{WaitKind::RealTime, time, std::move(owner)}};
}

void detail::FrameWait::operator()(Action rest) const {
  const auto now = Until == Kind::RealTime ? Clock::Now() : clocks->Game;
  routines->push_back({Until, now + Length, clocks->Frame, Owner, std::move(rest)});
}

void detail::StartFrameClocks() {
  *clocks = {};
}

void detail::RunFrame() {
  AdvanceClocks();
  RunMainThreadQueue();
  SceneState::Get().Call(SceneState::Hook::Start);
  RunFixedSteps();
  SceneState::Get().Call(SceneState::Hook::Update);
  ResumeRoutines(false);
  // Again, for components that the updates or routines brought in, so that they start before their
  // first late update.
  SceneState::Get().Call(SceneState::Hook::Start);
  SceneState::Get().Call(SceneState::Hook::LateUpdate);
  ResumeRoutines(true);
  LogFailureOf([] { events->EndOfFrame.Raise(); });
  SceneState::Get().EndFrame();
}

}  // namespace quillmoor
