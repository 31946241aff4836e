/*
 * Looks up account texts through a replaceable adapter and reports changes of language to the
 * views. A lookup runs from Localized through the Localization singleton to the injected adapter;
 * ConcreteLocalization then asks Translations and fills gaps with defaults. Changes travel the
 * other way, from Translations::OnLocalize to OnLocalizeEvent. Inject has to come first, since
 * without an adapter even error codes give only the caller's default. Each call works on its own
 * shared pointer, which keeps the adapter alive if another is injected meanwhile.
 */
#include "quillmoor/accounts/sdk/localization/localization.h"

#include <array>

#include "quillmoor/accounts/sdk/localization/translations.h"
#include "quillmoor/platform/base/error.h"

namespace quillmoor::accounts {
namespace {

// By ClientLanguage.
constexpr std::array kCultures{"en-US", "zh-CN", "zh-TW", "ja-JP", "ru-RU", "ko-KR", "es-ES", "pt-PT",
                               "fr-FR", "de-DE", "id-ID", "pl-PL", "fa-IR", "ar-EG", "vi-VN", "th-TH"};

ClientLanguage LanguageOrEnglish(std::string_view name) {
  return ParseEnum<ClientLanguage>(name, LetterCase::Ignore).value_or(ClientLanguage::English);
}

}  // namespace

ServerLanguage Localization::ClientLanguage2ServerLanguage(std::string_view clientLanguageString) {
  return ClientLanguage2ServerLanguage(LanguageOrEnglish(clientLanguageString));
}

ServerLanguage Localization::ClientLanguage2ServerLanguage(ClientLanguage clientLanguage) {
  // The cast relies on both enums listing their languages in the same order: Portuguese and Pt_Br
  // are both 7. A language added to one alone, or in another place, would shift the rest. A number
  // outside the enum passes through unchecked.
  return static_cast<ServerLanguage>(clientLanguage);
}

void Localization::Inject(std::shared_ptr<ILocalizationAccount> adapter) {
  // Checked before anything changes, so a rejected call leaves the previous adapter in place and
  // subscribed.
  if (!adapter) throw Error(ErrorKind::MissingArgument, "adapter");
  // This reaches the old adapter and InjectEvent below the new one, because both act on whatever
  // is stored at the time. If the old one stayed subscribed while something else still owned it,
  // one change of language would be reported twice.
  RemoveEvent();
  _localization.Set(std::move(adapter));
  InjectEvent();
}

std::string Localization::CurrentLanguage() const {
  const auto adapter = _localization.Get();
  return adapter ? adapter->CurrentLanguage() : std::string();
}

void Localization::SetCurrentLanguage(std::string_view language) {
  if (const auto adapter = _localization.Get()) adapter->SetCurrentLanguage(language);
}

std::string Localization::GetCultureFromCurrentLanguage() const {
  const auto index = static_cast<std::size_t>(LanguageOrEnglish(CurrentLanguage()));
  // A numeric language name can parse to a value without a culture: the table has 16 entries, so
  // 15 is the last valid index and "20" is rejected here.
  if (index >= kCultures.size()) throw Error(ErrorKind::InvalidArgument, "Unsupported client language.");
  return kCultures[index];
}

std::string Localization::GetNetLocalization(std::string_view key, std::string_view defaultStr) const {
  return GetNetLocalization(key, {}, defaultStr);
}

std::string Localization::GetNetLocalization(std::string_view key, std::string_view language,
                                             std::string_view defaultStr) const {
  const auto adapter = _localization.Get();
  return adapter ? adapter->GetNetLocalization(key, language, defaultStr) : std::string(defaultStr);
}

std::string Localization::GetErrorCodeLocalization(LegacyErrCode err, std::string_view defaultStr) const {
  const auto adapter = _localization.Get();
  return adapter ? adapter->GetErrorCodeLocalization(err, defaultStr) : std::string(defaultStr);
}

void Localization::InjectEvent() {
  if (const auto adapter = _localization.Get()) adapter->InjectEvent();
}

void Localization::RemoveEvent() {
  if (const auto adapter = _localization.Get()) adapter->RemoveEvent();
}

std::string ConcreteLocalization::CurrentLanguage() const {
  return Translations::CurrentLanguage();
}

void ConcreteLocalization::SetCurrentLanguage(std::string_view language) {
  Translations::SetCurrentLanguage(language);
}

std::string ConcreteLocalization::GetNetLocalization(std::string_view key, std::string_view language,
                                                     std::string_view defaultStr) const {
  auto translation = Translations::Translate(key, language);
  // An empty translation counts as none, so a term stored with an empty text also gives the
  // default.
  return translation.empty() ? std::string(defaultStr) : std::move(translation);
}

std::string ConcreteLocalization::GetErrorCodeLocalization(LegacyErrCode err, std::string_view defaultStr) const {
  // A translation wins over the caller's default, and the built-in text comes last. For Owned the
  // key is "Err/Owned"; with no translation and an empty default the result is "Owned".
  auto text = GetNetLocalization(std::string(ERRPREFIX) + ErrCodeLocalize::GetName(err), {}, defaultStr);
  return text.empty() ? ErrCodeLocalize::GetMessage(err) : std::move(text);
}

void ConcreteLocalization::InjectEvent() {
  // The handler captures no adapter and raises the singleton's event, so this object reports there
  // whether or not it is the injected one.
  _localizeEvent = Translations::OnLocalize().Subscribe([] { Localization::Instance().OnLocalizeEvent.Raise(); });
}

std::string Localized(std::string_view key, std::string_view builtIn) {
  return Localization::Instance().GetNetLocalization(key, builtIn);
}

std::string Localized(const Phrase& phrase) {
  return Localized(phrase.Key, phrase.BuiltIn);
}

std::string Localized(LegacyErrCode err) {
  return Localization::Instance().GetErrorCodeLocalization(err, "");
}

}  // namespace quillmoor::accounts
