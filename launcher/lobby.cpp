/*
 * Runs the lobby's buttons and keeps its journal. A press starts the action, and its button stays
 * off until Report has dealt with the outcome. Report turns a text or an error into a line, so the
 * actions need not catch their own errors.
 */
#include "launcher/lobby.h"

#include <span>

#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/base/text.h"
#include "quillmoor/platform/engine/frames.h"
#include "quillmoor/platform/ui/canvas.h"
#include "quillmoor/platform/ui/controls.h"
#include "quillmoor/platform/ui/input.h"
#include "quillmoor/platform/ui/label.h"
#include "quillmoor/platform/ui/window_template.h"

namespace quillmoor::launcher {
namespace {

// The journal itself keeps all lines; only the label is cut to these.
constexpr std::size_t kLinesShown = 6;

// Above the accounts canvas, whose order the library gives, and below the SDK's own windows.
constexpr int kWindowSortingOrder = 1100;

// Report settles a failed action without throwing, so the button comes on again after a failure
// too. It is held weakly, as the lobby may go during the wait.
Task<> OffUntil(Weak<ui::Button> button, Task<> ended) {
  button->SetInteractable(false);
  co_await OnMainThread(ended);
  if (button) button->SetInteractable(true);
}

}  // namespace

Lobby& Lobby::Open() {
  return ui::Instantiate("Launcher/Lobby").AddComponent<Lobby>();
}

void Lobby::Offer(std::string_view button, std::function<Task<std::string>()> action) {
  auto* const widget = Object().FindDescendant(button)->GetComponent<ui::Button>();
  // A double-click is one press, however soon the action ends.
  widget->OnClick.Add([this, widget, action] {
    if (!ui::Input::IsDoubleClick()) OffUntil(widget, Report(action())).Forget();
  });
}

Task<> Lobby::Report(Task<std::string> outcome) {
  const Weak self(this);
  // Settled waits for the end without throwing, so the failure can be read from the task below.
  co_await OnMainThread(Settled(outcome));
  if (!self) co_return;
  if (outcome.Failure()) LogException(outcome.Failure());
  // The log has the whole error, the journal only the first line of its message.
  const auto line =
      outcome.Succeeded() ? outcome.Get() : "Failed: " + Split(MessageOf(outcome.Failure()), '\n').front();
  if (!line.empty()) Write(line);
}

void Lobby::Write(const std::string& line) {
  _journal.push_back(line);
  // Of 8 lines, the third to the eighth are shown. The minimum is needed because last() may not
  // ask for more than there are.
  const auto latest = std::span(_journal).last(std::min(_journal.size(), kLinesShown));
  ui::Find<ui::Label>(Object(), "Panel/Journal").SetText(Join(latest, "\n"));
}

SceneObject& Lobby::OpenWindow(std::string_view path) {
  // A child of the lobby, so it goes when the lobby goes. Both callbacks belong to the window,
  // which makes their reference to it good for as long as they exist.
  auto& window = ui::Instantiate(path, &Object());
  window.AddComponent<ui::Canvas>().SortingOrder = kWindowSortingOrder;
  ui::Find<ui::Button>(window, "Close").OnClick.Add([&window] { window.Destroy(); });
  window.AddComponent<ui::BackAction>([&window] { window.Destroy(); });
  return window;
}

}  // namespace quillmoor::launcher
