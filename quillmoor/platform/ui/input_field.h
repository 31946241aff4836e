#pragma once

#include "quillmoor/platform/ui/controls.h"

namespace quillmoor::ui {

// What may be typed. A password is also masked.
BOOST_DEFINE_ENUM_CLASS(ContentType, Standard, Password, IntegerNumber, EmailAddress)

// One line of editable text. Its label shows the stretch around the caret that fits.
class InputField final : public Control, public SelectHandler, public KeyHandler, public LayoutController {
 public:
  Event<const std::string&> OnValueChanged;
  Event<const std::string&> OnEndEdit;

  Weak<Label> TextLabel;
  Weak<Graphic> Placeholder;    // enabled while there is no text
  Weak<SceneObject> Caret;      // a child of the label, anchored to its left edge
  Weak<SceneObject> FocusRing;  // active while the field is being edited
  int CharacterLimit = 0;       // how many UTF-16 units may be typed; 0 for any number
  bool ReadOnly = false;

  const std::string& Text() const { return _text; }

  // Takes any text, whatever may be typed, and puts the caret at its end.
  void SetText(std::string text);

  ui::ContentType ContentType() const { return _contentType; }
  void SetContentType(ui::ContentType contentType);

  bool IsFocused() const { return _focused; }

  void OnPointerDown(const PointerEvent& event) override;
  void OnSelect() override;
  void OnDeselect() override;
  void OnTextTyped(std::string_view text) override;
  void OnKey(Key key) override;
  void SetLayoutHorizontal() override {}
  void SetLayoutVertical() override;
  void Expose(Properties& properties) override;

 protected:
  void OnEnable() override;

 private:
  bool Accepts(char32_t character) const;
  void Replace(std::size_t begin, std::size_t end, std::string_view text);
  void SelectNextField();
  char32_t NextShown(std::size_t& position) const;
  float Advance(std::size_t& position) const;
  std::size_t EarliestThatFits(std::size_t end) const;
  void ShowText();

  std::string _text;
  ui::ContentType _contentType = ContentType::Standard;
  std::size_t _caret = 0;  // like `_firstShown`, a byte offset into the text
  std::size_t _firstShown = 0;
  float _shownWidth = 0;
  bool _focused = false;
};

}  // namespace quillmoor::ui
