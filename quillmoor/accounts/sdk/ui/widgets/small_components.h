#pragma once

#include <functional>
#include <string>
#include <vector>

#include "quillmoor/platform/async/task.h"
#include "quillmoor/platform/ui/input.h"
#include "quillmoor/platform/ui/input_field.h"

// Building blocks that window templates attach under their class names. Main thread only.

namespace quillmoor::accounts {

// A question whose confirm button unlocks after a countdown, which starts each time the panel is enabled. The Back key
// hides a panel that shows a button without an action, as that button would, and does nothing to one whose every shown
// button acts (`ui::BackOnQuestion`).
class DelayConfirm final : public ui::Widget, public ui::BackHandler {
 public:
  // Callers use this spelling: keep it.
  bool NeedDealyTime = true;
  int DelayTime = 0;  // seconds
  std::string DefaultAgreeBtnString = "是";
  std::string DefaultDisAgreeBtnString = "不是";
  Weak<ui::Label> ContentText;
  Weak<ui::Label> ConfirmText;
  Weak<ui::Button> AgreeButton;
  Weak<ui::Button> DisagreeButton;
  Event<> afterAgreeClick;
  Event<> afterDisagreeClick;

  void ShowDelayConfirm(std::string desc, std::string confirmContent, std::function<void()> agreeAction,
                        std::function<void()> disagreeAction, int delaySeconds, std::string agreeBtnString,
                        std::string disagreeBtnString);
  void OnClickAgree();
  void OnClickDisagree();
  bool OnBack() override;

  void Expose(ui::Properties& properties) override;

 protected:
  void OnStart() override;
  void OnEnable() override;
  void OnDisable() override { StopRoutines(); }

 private:
  Task<> CountDown();
  void ShowAgreeText();

  int _checkTime = 0;
};

// Reports a press that is held: with true once it has lasted `longTouchTime` seconds, and with false when it then ends.
class LongTouch final : public ui::Widget, public ui::PressHandler {
 public:
  std::function<void(bool)> onLongTouch;
  float longTouchTime = 0;

  void OnPointerDown(const ui::PointerEvent& event) override;
  void OnPointerUp(const ui::PointerEvent& event) override;
  void Expose(ui::Properties& properties) override;

 protected:
  // A hidden widget is not told of the release.
  void OnDisable() override { OnPointerUp({}); }

 private:
  Task<> WatchPress();

  bool _longTouched = false;
};

// Shows its sprites one after another, from the first each time it is enabled.
class SimpleAnimator final : public ui::Widget {
 public:
  std::vector<ui::Sprite> sprites;
  Weak<ui::Image> image;
  bool isRepeat = true;
  float interval = 0.1f;  // seconds of game time
  bool isActive = false;

  void Expose(ui::Properties& properties) override;

 protected:
  void OnEnable() override;
  void OnDisable() override { isActive = false; }

 private:
  Task<> Animate();
};

// A button with two states that unmasks password fields while it is clicked in. Hiding it masks them again.
class UITrick final : public ui::Widget {
 public:
  enum class State { Unclick = 0, Clicked = 1 };

  ui::Sprite UnClickSprite;
  ui::Sprite ClickSprite;
  Weak<SceneObject> ShowOrHideGa;  // shown while clicked in
  std::vector<Weak<ui::InputField>> ClearOrCipherInputField;
  Weak<ui::Button> button;      // by default the one on this object
  Weak<ui::Image> SpriteImage;  // by default the one on the button's object

  State MyState() const { return _state; }
  void SetMyState(State state);

  void Expose(ui::Properties& properties) override;

 protected:
  void OnCreate() override;
  void OnDisable() override { SetMyState(State::Unclick); }

 private:
  State _state = State::Unclick;
};

}  // namespace quillmoor::accounts
