/*
 * Shows a term's translation on a label and puts the label's own text back when there is none.
 * Setting the term, enabling the component and a change of language all lead to Refresh, which is
 * safe to repeat.
 */
#include "quillmoor/accounts/sdk/localization/localized_label.h"

#include "quillmoor/accounts/sdk/localization/translations.h"
#include "quillmoor/platform/ui/properties.h"

namespace quillmoor::accounts {

void LocalizedLabel::Register() {
  ComponentClasses::Register<LocalizedLabel>("LocalizedLabel");
}

void LocalizedLabel::Attach(ui::Label& label, std::string term) {
  Register();
  label.Object().GetOrAddComponent<LocalizedLabel>().SetTerm(std::move(term));
}

void LocalizedLabel::SetTerm(std::string term) {
  _term = std::move(term);
  Refresh();
}

void LocalizedLabel::Expose(ui::Properties& properties) {
  properties.Add("term", _term).Add("untranslated", _untranslated);
}

void LocalizedLabel::OnEnable() {
  _languageChanges = Translations::OnLocalize().Subscribe([this] { Refresh(); });
  Refresh();
}

void LocalizedLabel::Refresh() {
  auto* label = Object().GetComponentInChildren<ui::Label>();
  if (!label) return;
  if (auto translation = Translations::Translate(_term); !translation.empty()) {
    // Saved only when the first translation covers it. Going from one translated language to
    // another would otherwise store a translation as the label's own text.
    if (!_untranslated) _untranslated = label->Text();
    label->SetText(std::move(translation));
  } else if (_untranslated) {
    label->SetText(*std::exchange(_untranslated, std::nullopt));
  }
}

}  // namespace quillmoor::accounts
