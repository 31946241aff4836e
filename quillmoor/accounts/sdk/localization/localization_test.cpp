/*
 * Checks the order of fallbacks, the mapping to cultures and server languages, the reporting of
 * language changes and the label that follows them. The tests work on the real singleton and term
 * table, and inject an adapter themselves where they need one, which lets the first test look at
 * the state before that.
 */
#include "quillmoor/accounts/sdk/localization/localization.h"

#include "quillmoor/accounts/sdk/localization/localized_label.h"
#include "quillmoor/accounts/sdk/localization/translations.h"
#include "quillmoor/platform/ui/window_template.h"
#include "testing/platform/engine_fixture.h"

namespace quillmoor::accounts {
namespace {

class LocalizationTest : public test::EngineFixture {
 protected:
  void Inject() { Texts.Inject(std::make_shared<ConcreteLocalization>()); }

  Localization& Texts = Localization::Instance();
};

TEST_F(LocalizationTest, FallsBackFromTranslationToDefaultToBuiltInRowToName) {
  EXPECT_EQ(Texts.CurrentLanguage(), "");
  // Without an adapter the empty default comes back, not the built-in text of the code.
  EXPECT_EQ(Localized(LegacyErrCode::Unknow_error), "");

  Inject();
  EXPECT_EQ(Texts.CurrentLanguage(), "Chinese");
  EXPECT_EQ(Localized("cloudsave/send_sms", "获取验证码"), "获取验证码");
  EXPECT_EQ(Texts.GetNetLocalization("cloudsave/send_sms", "English", ""), "Get code");
  EXPECT_EQ(Texts.GetErrorCodeLocalization(LegacyErrCode::Unknow_error, "mine"), "mine");
  EXPECT_EQ(Localized(LegacyErrCode::Unknow_error), "未知错误");
  EXPECT_EQ(Localized(LegacyErrCode::Owned), "Owned");
  // 77 lies in the gap between 11 and 100, so it has neither a name nor a text.
  EXPECT_EQ(Localized(LegacyErrCode{77}), "77");

  // Matches "English" only after the part in brackets is cut off and letter case is ignored.
  Texts.SetCurrentLanguage("english (Canada)");
  EXPECT_EQ(Localized(LegacyErrCode::Unknow_error), "Unknown error");
  EXPECT_THAT(Log.Lines(LogLevel::Error), testing::IsEmpty()) << "every term file must be readable";
}

TEST_F(LocalizationTest, NamesTheCultureAndTheServerLanguage) {
  Inject();
  // "Elvish" is kept as the current language although no table has it, and becomes English only
  // when the culture is worked out.
  for (const auto& [language, culture] :
       {std::pair{"chinese", "zh-CN"}, {"Portuguese", "pt-PT"}, {"Elvish", "en-US"}}) {
    Texts.SetCurrentLanguage(language);
    EXPECT_EQ(Texts.GetCultureFromCurrentLanguage(), culture);
  }
  Texts.SetCurrentLanguage("20");
  EXPECT_EQ(test::KindThrownBy([&] { Texts.GetCultureFromCurrentLanguage(); }), ErrorKind::InvalidArgument);
  EXPECT_EQ(Localization::ClientLanguage2ServerLanguage("portuguese"), ServerLanguage::Pt_Br);
  EXPECT_EQ(Localization::ClientLanguage2ServerLanguage("Elvish"), ServerLanguage::En);
}

TEST_F(LocalizationTest, ReportsAChangeOfLanguageOnceAfterASecondInjection) {
  // Held here so that the first adapter outlives its replacement. If Inject did not unsubscribe
  // it, the count below would be 2.
  const auto first = std::make_shared<ConcreteLocalization>();
  Texts.Inject(first);
  Inject();
  int changes = 0;
  Texts.OnLocalizeEvent.Add([&] { ++changes; });
  Texts.SetCurrentLanguage("English");
  EXPECT_EQ(changes, 1);
}

TEST_F(LocalizationTest, ALabelFollowsTheLanguageAndReturnsToItsOwnText) {
  LocalizedLabel::Register();
  auto& object = ui::Instantiate(ui::ParseTemplate(R"(title Label "取消" LocalizedLabel term=cloudsave/cancel)"));
  const auto& label = *object.GetComponent<ui::Label>();
  Translations::SetCurrentLanguage("English");
  EXPECT_EQ(label.Text(), "Cancel");

  // A disabled label is not subscribed and misses this change, so enabling it has to bring the
  // text up to date.
  object.SetActive(false);
  Translations::SetCurrentLanguage("Chinese");
  object.SetActive(true);
  EXPECT_EQ(label.Text(), "取消");
}

}  // namespace
}  // namespace quillmoor::accounts
