#include "quillmoor/accounts/sdk/util/email_util.h"
#include "quillmoor/accounts/sdk/util/frequent_check_util.h"
#include "quillmoor/accounts/sdk/util/observable_result_extension.h"
#include "quillmoor/accounts/sdk/util/regex_util.h"
#include "quillmoor/accounts/sdk/util/resources_helper.h"
#include "quillmoor/accounts/sdk/util/text_ciphers.h"
#include "quillmoor/kit/config/sdk_config_manager.h"
#include "quillmoor/kit/settings.h"
#include "quillmoor/services/facades/data_helper.h"
#include "testing/platform/engine_fixture.h"
#include "testing/platform/rsa_key.h"

namespace quillmoor::accounts {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::HasSubstr;
using Chain = ObservableResultExtension;

class AccountUtilTest : public test::EngineFixture {
 protected:
  static void Register() {
    services::JsonHelper::Instance().Inject(std::make_shared<services::ConcreteJson>());
    FrequentCheckUtil::FreshFreezeTime("Tag", {5, 0.1f, 5000, 2, 6});
  }

  // The seconds of the freeze, or 0.
  float PressAfter(Duration time) {
    TestClock.Advance(time);
    return FrequentCheckUtil::CheckFrequent("Tag").Seconds;
  }
};

TEST_F(AccountUtilTest, KnowsPhoneNumbersAndAddresses) {
  for (const auto* good : {"+86 13800138000", "+84 0912345678", "+84 912345678", "+44 2071234567"}) {
    EXPECT_TRUE(RegexUtil::IsValidNationalPhoneNumber(good)) << good;
  }
  for (const auto* bad : {"", "+86 ", "+86 1380013800", "+86 1,800138000", "+86 23800138000", "+84 012345678",
                          "+44 123456", "+44\t2071234567", "13800138000", "+86 13800138000\n"}) {
    EXPECT_FALSE(RegexUtil::IsValidNationalPhoneNumber(bad)) << bad;
  }
  EXPECT_EQ(RegexUtil::GetPhoneNumberAndPhoneCode("+86 138"), (RegexUtil::PhoneParts{"86", "138"}));
  for (const auto* good : {"a.b-c@mail.b.com", "a@[10.0.0.1]"}) EXPECT_TRUE(RegexUtil::IsEmail(good)) << good;
  for (const auto* bad : {"a@b", "a+b@c.com", "a@b.museum", "@b.com"}) EXPECT_FALSE(RegexUtil::IsEmail(bad)) << bad;
  EXPECT_EQ(RegexUtil::EmailToLowerCase("Ab@Cd.COM"), "Ab@cd.com");
}

TEST_F(AccountUtilTest, NamesTheLastPasswordRuleThatIsBroken) {
  const struct {
    bool Complex;
    std::string Password;
    std::string Complaint;
  } cases[] = {
      {false, "abcdefg1", ""},
      {false, "abcdefgh", "字母和数字"},
      {false, "abc def1", "空格"},
      {false, "a b1", "字母和数字"},
      {false, std::string(31, 'a') + "1", ""},
      {false, std::string(32, 'a') + "1", "过长"},
      {true, "Abcdefg1", ""},
      {true, "Abcdefg!", ""},
      {true, "abcdefg1", "大小写"},
      {true, "Abcdefg\\", "大小写"},
  };
  for (const auto& [complex, password, complaint] : cases) {
    const auto config = std::make_shared<kit::GameConfig>();
    if (complex) config->Distro.AdditionalRules = {.UseComplexPasswordCheck = true};
    kit::SdkConfigManager::SetGameConfig(config);
    std::string message;
    EXPECT_EQ(RegexUtil::ValidatePassword(password, message), complaint.empty()) << password;
    EXPECT_THAT(message, HasSubstr(complaint)) << password;
  }
}

TEST_F(AccountUtilTest, PicksTheWebMailPageOrASearch) {
  kit::Settings::Edit([](kit::Settings& settings) {
    settings.WebMailPages = {{"163", "first"}, {"Outlook", "second"}};
    settings.WebSearchAddress = "search";
  });
  EXPECT_EQ(EmailUtil::GetEmailMainUrl("a@vip.163.com"), "first");
  EXPECT_EQ(EmailUtil::GetEmailMainUrl("163@outlook.com"), "search/s?wd=outlook");
  EXPECT_EQ(EmailUtil::GetEmailMainUrl("a@b&c"), "search/s?wd=b%26c");
}

TEST_F(AccountUtilTest, CiphersGiveBackAnyText) {
  for (const ICrypt* cipher : std::initializer_list<ICrypt*>{&DESCrypt::Instance(), &XORCrypt::Instance()}) {
    const auto hidden = cipher->Encrypt("密码 text", "key", "iv");
    EXPECT_THAT(hidden, testing::Not(HasSubstr("text")));
    EXPECT_EQ(cipher->Decrypt(hidden, "key", "iv"), "密码 text");
  }
  EXPECT_EQ(test::KindThrownBy([] { DESCrypt::Instance().Decrypt("not base64", "key", "iv"); }), ErrorKind::Crypto);
  EXPECT_EQ(test::KindThrownBy([] { XORCrypt::Instance().Encrypt("text", "", ""); }), ErrorKind::OutOfRange);
}

TEST_F(AccountUtilTest, OnlyThePrivateKeyOpensWhatThePublicOneHid) {
  const auto& rsa = RSACrypt::Instance();
  const auto publicKey = "<Key>" + test::kRsaPublicPart + "</Key>";
  const auto privateKey = "<Key>" + test::kRsaPublicPart + test::kRsaPrivatePart + "</Key>";
  const auto hidden = rsa.Encrypt("密码 text", publicKey, "");
  EXPECT_EQ(rsa.Decrypt(hidden, privateKey, ""), "密码 text");
  EXPECT_THROW(rsa.Decrypt(hidden, publicKey, ""), Error);
  EXPECT_THROW(rsa.Decrypt("not base64", privateKey, ""), Error);
}

TEST_F(AccountUtilTest, ResourcesComeFromTheInjectedLoaderByType) {
  auto& resources = ResourcesHelper::Instance();
  EXPECT_FALSE(resources.Load<ui::WindowTemplate>("Prefabs/SDKCanvas"));
  resources.Inject(std::make_shared<ConcreteResources>());
  EXPECT_TRUE(resources.Load<ui::WindowTemplate>("Prefabs/SDKCanvas"));
  EXPECT_FALSE(resources.Load<ui::Sprite>("Prefabs/SDKCanvas"));
}

TEST_F(AccountUtilTest, TheLimiterFreezesLongerEachTimeAndRemembersPressesOverARestart) {
  Register();
  EXPECT_EQ(FrequentCheckUtil::GetUnFreezeTime("Tag"), std::nullopt);
  EXPECT_THAT((std::vector{PressAfter(0s), PressAfter(3s), PressAfter(3s)}), ElementsAre(0, 0, 0));
  EXPECT_THAT((std::vector{PressAfter(1s), PressAfter(4s), PressAfter(0s)}), ElementsAre(0, 5, 5.1f));
  EXPECT_EQ(FrequentCheckUtil::GetUnFreezeTime("Tag"), DateTime::Now() + 5100ms);

  Restart();
  Register();
  EXPECT_EQ(PressAfter(0s), 5);
}

TEST_F(AccountUtilTest, TheLimiterSurvivesADamagedRecordAndKeepsItShort) {
  auto& data = services::DataHelper::Instance();
  data.SetString("FrequentCheckCache_Tag", "{oops");
  EXPECT_EQ(test::KindThrownBy([] { FrequentCheckUtil::CheckFrequent("Unknown"); }), ErrorKind::NotFound);
  Register();
  for (int press = 1; press <= 13; ++press) EXPECT_EQ(PressAfter(6s), 0);
  EXPECT_EQ(data.GetObject<std::vector<DateTime>>("FrequentCheckCache_Tag").value().size(), 6u);
  EXPECT_THAT(FrequentCheckUtil::Throttle(std::vector<std::int64_t>{0, 5, 6}, 5000),
              ElementsAre(ElementsAre(0, 5), ElementsAre(6)));
}

TEST_F(AccountUtilTest, CombinatorsActOnOneSideOfAResultAndPassTheOther) {
  using Number = services::Result<int, std::string>;
  const auto run = [this](Number start) {
    const auto half = [](int value) {
      return Stream<Number>::Just(value % 2 ? Number::Err("odd") : Number::Ok(value / 2));
    };
    const auto mend = [](const std::string& error) {
      return Stream<Number>::Just(error == "odd" ? Number::Ok(100) : Number::Err(error));
    };
    const auto halved = Chain::OrElse(Chain::AndThen(Stream<Number>::Just(start), half), mend);
    const auto raised = Chain::Map(halved, [](int value) { return value + 1; });
    return Await(Chain::MapErr(raised, [](const std::string& error) { return error.size(); }).ToTask());
  };
  EXPECT_EQ(run(Number::Ok(4)).Data, 3);
  EXPECT_EQ(run(Number::Ok(3)).Data, 101);
  EXPECT_EQ(run(Number::Err("early")).Error, 5u);
}

TEST_F(AccountUtilTest, RetriesOnlyTheChosenErrorsWithDoublingWaits) {
  int seen = 0;
  std::vector<Duration> waits;
  const auto retry = [&](std::exception_ptr error) {
    const auto wait = [&](Duration time, std::stop_token) { return waits.push_back(time), CompletedTask(); };
    const auto count = [&](const Error&) { ++seen; };
    return AwaitFailure(Chain::OnErrorExponentialRetry<Error>(Stream<int>::Failed(error), count, 3, 1s, wait).ToTask());
  };
  EXPECT_EQ(MessageOf(retry(std::make_exception_ptr(std::logic_error("other")))), "other");
  EXPECT_EQ(KindOf(retry(MakeError(ErrorKind::Io, "down"))), ErrorKind::Io);
  EXPECT_EQ(seen, 3);
  EXPECT_THAT(waits, ElementsAre(1s, 2s));
}

}  // namespace
}  // namespace quillmoor::accounts
