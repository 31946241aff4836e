#pragma once

#include <string_view>

#include "quillmoor/platform/async/stream.h"
#include "quillmoor/platform/base/app_static.h"
#include "quillmoor/platform/ui/controls.h"
#include "quillmoor/platform/ui/input.h"
#include "quillmoor/platform/ui/window_template.h"

namespace quillmoor::realname {

// A new window on the SDK canvas, above the earlier ones.
SceneObject& BuildWindow(const ui::WindowTemplate& windowTemplate);

// The first T at or below the object at that path, so that a game's template may wrap it as it likes. Throws NotFound.
template <class T>
T* Under(SceneObject& root, std::string_view path) {
  SceneObject& node = ui::Child(root, path);
  T* widget = node.GetComponentInChildren<T>();
  return widget ? widget : &ui::Find<T>(node, ".");
}

// A window of which at most one lives: made when it is first shown, and used again until it is closed. `View` derives
// from this and names its `CustomPrefabPath` and `FallbackPrefabPath`. It waits for its buttons: the Back key does
// nothing to it, nor to what lies below it, unless the view has a button that only closes it (`ui::BackOnQuestion`).
// Main thread only.
template <class View>
class SingleWindow : public Component, public ui::BackHandler {
 public:
  bool OnBack() override { return true; }

  // Null when there is none.
  static View* Live() { return instance->Get(); }

  static ui::WindowTemplate GetPrefab() {
    const auto custom = ui::LoadTemplate(View::CustomPrefabPath);
    return custom ? custom : ui::LoadTemplate(View::FallbackPrefabPath);
  }

  // Keeps the window and what it holds, and raises no event.
  static void Hide() {
    if (Live()) Live()->Object().SetActive(false);
  }

 protected:
  static View& Open() {
    if (!Live()) {
      SceneObject& window = BuildWindow(View::GetPrefab());
      *instance = &window.GetOrAddComponent<View>();
    }
    Live()->Object().SetActive(true);
    return *Live();
  }

  static void Close() {
    // It goes only at the end of the frame, and must take no second click until then.
    Hide();
    if (Live()) Live()->Object().Destroy();
    *instance = {};
  }

  // Gives the button at that path a handler.
  ui::Button* Wire(std::string_view path, std::function<void()> onClick) {
    auto& button = ui::Find<ui::Button>(Object(), path);
    button.OnClick.Add(std::move(onClick));
    return &button;
  }

  // Starts for each subscriber.
  // The raises of an event of this window's. A subscriber who comes when the window is gone gets none.
  Stream<Unit> Raises(Event<>& event) {
    return Stream<Unit>::Defer([self = Weak(this), &event] { return self ? StreamOf(event) : Stream<Unit>::Empty(); });
  }

 private:
  static inline AppStatic<Weak<View>> instance;
};

}  // namespace quillmoor::realname
