#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "quillmoor/accounts/sdk/localization/legacy_err_code.h"
#include "quillmoor/platform/base/enum_names.h"
#include "quillmoor/platform/base/event.h"
#include "quillmoor/platform/base/mutex.h"
#include "quillmoor/services/facades/singleton.h"

// The texts that the accounts and real-name layers show: each is a key with a built-in Chinese text, which stands when
// there is no translation. Any thread may look one up; the main thread injects and changes the language.

namespace quillmoor::accounts {

BOOST_DEFINE_ENUM_CLASS(ClientLanguage, English, Chinese, ChineseTraditional, Japanese, Russian, Korean, Spanish,
                        Portuguese, French, German, Indonesian, Polish, FarsiIran, ArabicEgypt, Vietnamese, Thai)

// Numbered like ClientLanguage.
BOOST_DEFINE_ENUM_CLASS(ServerLanguage, En, Zh, Zh_Hant, Jp, Ru, Kr, Es, Pt_Br, Fr, De, Id, Po, Fa, Ar, Viet, Thai)

class ILocalization {
 public:
  virtual ~ILocalization() = default;

  virtual std::string CurrentLanguage() const = 0;
  virtual void SetCurrentLanguage(std::string_view language) = 0;

  // An empty language stands for the current one.
  virtual std::string GetNetLocalization(std::string_view key, std::string_view language,
                                         std::string_view defaultStr) const = 0;
  virtual std::string GetErrorCodeLocalization(LegacyErrCode err, std::string_view defaultStr) const = 0;

  // Begin and end reporting language changes to `Localization::OnLocalizeEvent`.
  virtual void InjectEvent() = 0;
  virtual void RemoveEvent() = 0;
};
using ILocalizationAccount = ILocalization;

// Forwards to the injected adapter. Without one every lookup gives the caller's default.
class Localization final : public ILocalizationAccount, public services::Singleton<Localization> {
 public:
  // En for a text that is neither a member's name, in any letter case, nor a number.
  static ServerLanguage ClientLanguage2ServerLanguage(std::string_view clientLanguageString);
  static ServerLanguage ClientLanguage2ServerLanguage(ClientLanguage clientLanguage);

  void Inject(std::shared_ptr<ILocalizationAccount> adapter);

  std::string CurrentLanguage() const override;
  void SetCurrentLanguage(std::string_view language) override;

  // Such as "zh-CN". Throws an InvalidArgument error when the language is a number that no ClientLanguage has.
  std::string GetCultureFromCurrentLanguage() const;

  std::string GetNetLocalization(std::string_view key, std::string_view defaultStr) const;
  std::string GetNetLocalization(std::string_view key, std::string_view language,
                                 std::string_view defaultStr) const override;
  std::string GetErrorCodeLocalization(LegacyErrCode err, std::string_view defaultStr) const override;

  void InjectEvent() override;
  void RemoveEvent() override;

  // Views listen to refresh their texts after a change of language.
  Event<> OnLocalizeEvent;

 private:
  Guarded<std::shared_ptr<ILocalizationAccount>> _localization;
};

// The adapter over Translations.
class ConcreteLocalization final : public ILocalizationAccount {
 public:
  static constexpr std::string_view ERRPREFIX = "Err/";

  std::string CurrentLanguage() const override;
  void SetCurrentLanguage(std::string_view language) override;
  std::string GetNetLocalization(std::string_view key, std::string_view language,
                                 std::string_view defaultStr) const override;

  // With neither a translation nor a default, the code's built-in text.
  std::string GetErrorCodeLocalization(LegacyErrCode err, std::string_view defaultStr) const override;

  void InjectEvent() override;
  void RemoveEvent() override { _localizeEvent.Reset(); }

 private:
  Subscription _localizeEvent;
};

// A key and its built-in text, for constants and tables.
struct Phrase {
  std::string_view Key;
  std::string_view BuiltIn;
};

// The short forms of the lookups in the current language.
std::string Localized(std::string_view key, std::string_view builtIn);
std::string Localized(const Phrase& phrase);
std::string Localized(LegacyErrCode err);

}  // namespace quillmoor::accounts
