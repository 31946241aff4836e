/*
 * Subscribes to the window hooks and writes each request into public fields for a test to read.
 * Both kinds of dialog end up in one list, in the order in which they were asked for.
 */
#include "testing/accounts/ui_recorder.h"

namespace quillmoor::test {

UiRecorder::UiRecorder() {
  using Hooks = accounts::CommonUiUtil;
  const auto hook = [this](auto& event, auto handler) { _hooks.push_back(event.Subscribe(handler)); };
  hook(Hooks::ShowMsgAction(), [this](auto&, auto& message, float) { Toasts.push_back(message); });
  hook(Hooks::OpenUrlAction(), [this](auto& url) { OpenedUrls.push_back(url); });
  hook(Hooks::ShowLoadingAction(), [this](auto&, float seconds, auto&) { Loading = seconds; });
  hook(Hooks::HideLoadingAction(), [this](auto&) { Loading = 0; });
  // This hook gives only the buttons' texts, so the first field of each button stays empty.
  hook(Hooks::ShowDialogAction(), [this](auto&, auto& title, auto& content, auto& confirm, auto& cancel, auto option) {
    Dialogs.push_back({title, content, {"", confirm}, {"", cancel}, option});
  });
  hook(Hooks::ShowNewDialogAction(), [this](auto&, auto& title, auto& content, auto& confirm, auto& cancel) {
    Dialogs.push_back({title, content, confirm, cancel});
  });
}

}  // namespace quillmoor::test
