/*
 * Runs a confirm panel with a countdown, a long-press reporter, a sprite player and a button that
 * unmasks password fields. The first three each run a coroutine for as long as the widget or the
 * press needs it, and keep in members what must outlive a single step. Order matters throughout:
 * ShowDelayConfirm fills the fields before it activates the panel because OnEnable reads them, and
 * state is stored before callbacks run.
 */
#include "quillmoor/accounts/sdk/ui/widgets/small_components.h"

#include "quillmoor/accounts/sdk/ui/widgets/ui_util.h"
#include "quillmoor/platform/base/text.h"
#include "quillmoor/platform/engine/frames.h"
#include "quillmoor/platform/ui/properties.h"

namespace quillmoor::accounts {
namespace {

// An empty handler leaves the event empty, which OnBack reads as a button that only closes.
void ReplaceHandlers(Event<>& event, std::function<void()> handler) {
  event.Clear();
  if (handler) event.Add(std::move(handler));
}

}  // namespace

void DelayConfirm::ShowDelayConfirm(std::string desc, std::string confirmContent, std::function<void()> agreeAction,
                                    std::function<void()> disagreeAction, int delaySeconds, std::string agreeBtnString,
                                    std::string disagreeBtnString) {
  DelayTime = delaySeconds;
  DefaultAgreeBtnString = std::move(agreeBtnString);
  DefaultDisAgreeBtnString = std::move(disagreeBtnString);
  if (ContentText) ContentText->SetText(std::move(desc));
  if (ConfirmText) ConfirmText->SetText(std::move(confirmContent));
  if (AgreeButton) ReplaceHandlers(afterAgreeClick, std::move(agreeAction));
  if (DisagreeButton) {
    ReplaceHandlers(afterDisagreeClick, std::move(disagreeAction));
    UiUtil::SetCaption(*DisagreeButton, DefaultDisAgreeBtnString);
  }
  ShowAgreeText();
  Object().SetActive(true);
}

void DelayConfirm::OnClickAgree() {
  if (_checkTime > 0) return;
  // Hidden before the action runs, so that an action which shows this panel again is not undone.
  Object().SetActive(false);
  afterAgreeClick.Raise();
}

void DelayConfirm::OnClickDisagree() {
  Object().SetActive(false);
  afterDisagreeClick.Raise();
}

bool DelayConfirm::OnBack() {
  return ui::BackOnQuestion(
      {{.Shown = ui::IsSwitchedOn(AgreeButton.Get()), .OnlyCloses = afterAgreeClick.Empty()},
       {.Shown = ui::IsSwitchedOn(DisagreeButton.Get()), .OnlyCloses = afterDisagreeClick.Empty()}},
      [this] { Object().SetActive(false); });
}

void DelayConfirm::Expose(ui::Properties& properties) {
  properties.Add("NeedDealyTime", NeedDealyTime).Add("DelayTime", DelayTime);
  properties.Add("DefaultAgreeBtnString", DefaultAgreeBtnString);
  properties.Add("DefaultDisAgreeBtnString", DefaultDisAgreeBtnString);
  properties.Add("ContentText", ContentText).Add("ConfirmText", ConfirmText);
  properties.Add("AgreeButton", AgreeButton).Add("DisagreeButton", DisagreeButton);
}

void DelayConfirm::OnStart() {
  if (AgreeButton) AgreeButton->OnClick.Add([self = Weak(this)] { self->OnClickAgree(); });
  if (!DisagreeButton) return;
  DisagreeButton->OnClick.Add([self = Weak(this)] { self->OnClickDisagree(); });
  // Takes the current string, so a caption that ShowDelayConfirm set before OnStart is kept.
  UiUtil::SetCaption(*DisagreeButton, DefaultDisAgreeBtnString);
}

void DelayConfirm::OnEnable() {
  _checkTime = NeedDealyTime ? std::max(DelayTime, 0) : 0;
  CountDown().Forget();
}

// With _checkTime at 2 the caption ends in (2), then in (1) after a second, and is plain after
// two, when OnClickAgree starts to accept clicks. A negative DelayTime has become 0 in OnEnable,
// so the loop is skipped.
Task<> DelayConfirm::CountDown() {
  ShowAgreeText();
  while (_checkTime > 0) {
    co_await RealDelay(std::chrono::seconds(1), this);
    --_checkTime;
    ShowAgreeText();
  }
}

void DelayConfirm::ShowAgreeText() {
  if (!AgreeButton) return;
  UiUtil::SetCaption(
      *AgreeButton, _checkTime > 0 ? Substitute("{0}({1})", DefaultAgreeBtnString, _checkTime) : DefaultAgreeBtnString);
}

void LongTouch::OnPointerDown(const ui::PointerEvent&) {
  StopRoutines();
  _longTouched = false;
  WatchPress().Forget();
}

void LongTouch::OnPointerUp(const ui::PointerEvent&) {
  StopRoutines();
  // The exchange reports the end only once: OnDisable after a normal release finds false, as does
  // the release of a short press.
  if (std::exchange(_longTouched, false) && onLongTouch) onLongTouch(false);
}

void LongTouch::Expose(ui::Properties& properties) {
  properties.Add("longTouchTime", longTouchTime);
}

Task<> LongTouch::WatchPress() {
  // Waits past the limit while no callback is set. With a limit of 0.5 and frames of 0.2 seconds,
  // elapsed runs 0, 0.2, 0.4, 0.6, and the press is reported at 0.6.
  for (float elapsed = 0; elapsed <= longTouchTime || !onLongTouch; elapsed += Time::UnscaledDelta()) {
    co_await NextFrame(this);
  }
  _longTouched = true;
  onLongTouch(true);
}

void SimpleAnimator::Expose(ui::Properties& properties) {
  properties.Add("sprites", sprites).Add("image", image).Add("isRepeat", isRepeat).Add("interval", interval);
}

void SimpleAnimator::OnEnable() {
  isActive = true;
  // OnDisable only clears isActive, so an earlier pass may still be waiting, and two passes would
  // fight over the image.
  StopRoutines();
  Animate().Forget();
}

Task<> SimpleAnimator::Animate() {
  for (std::size_t index = 0; index < sprites.size() && image;) {
    image->Sprite = sprites[index];
    co_await GameDelay(FromSeconds(interval), this);
    // Three sprites give index 0, 1, 2 and then 0 again. Without repeat, index stays at 3, which
    // ends the loop on the last sprite.
    if (++index >= sprites.size() && isRepeat && isActive) index = 0;
  }
}

void UITrick::SetMyState(State state) {
  _state = state;
  const bool clicked = state == State::Clicked;
  if (SpriteImage) SpriteImage->Sprite = clicked ? ClickSprite : UnClickSprite;
  if (ShowOrHideGa) ShowOrHideGa->SetActive(clicked);
  const auto apply = clicked ? UiUtil::SetInputFieldVisible : UiUtil::SetInputFieldInvisible;
  for (const auto& field : ClearOrCipherInputField) {
    if (field) apply(*field);
  }
}

void UITrick::Expose(ui::Properties& properties) {
  properties.Add("UnClickSprite", UnClickSprite).Add("ClickSprite", ClickSprite).Add("ShowOrHideGa", ShowOrHideGa);
  properties.Add("ClearOrCipherInputField", ClearOrCipherInputField);
  properties.Add("button", button).Add("SpriteImage", SpriteImage);
}

void UITrick::OnCreate() {
  if (!button) button = &ui::Find<ui::Button>(Object(), ".");
  if (!SpriteImage) SpriteImage = button->Object().GetComponent<ui::Image>();
  button->OnClick.Add(
      [self = Weak(this)] { self->SetMyState(self->_state == State::Unclick ? State::Clicked : State::Unclick); });
  // The state is Unclick already; the call is for its effects on the sprite, the object and the
  // masking.
  SetMyState(State::Unclick);
}

}  // namespace quillmoor::accounts
