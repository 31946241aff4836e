/*
 * Checks what a player of a given age may spend, per purchase and per month, against a scripted
 * service and a movable server clock. Prices and spent totals are in fen, the remaining amount in
 * the answers is in yuan, and -100 stands there for an adult. A test first enters as a player of
 * some age, then buys, and compares a short summary of the answer. Several tests also count the
 * service calls, because some refusals must come without one.
 */
#include <cmath>

#include "quillmoor/kit/config/sdk_config_manager.h"
#include "quillmoor/realname/common/real_name_config_manager.h"
#include "quillmoor/realname/policies/china_anti_addiction_policy.h"
#include "quillmoor/realname/time/real_name_utils.h"
#include "testing/platform/file_fault.h"
#include "testing/realname/real_name_fixture.h"

namespace quillmoor::realname {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::HasSubstr;

constexpr auto kAmount = "/Idcheck/GetPurchasedAmount";

// 23:59:59 on 31 March 2025 in China.
constexpr std::int64_t kEndOfMarch = 1743436799;

class PurchaseTest : public test::RealNameFixture {
 protected:
  PurchaseTest() { Start(); }

  // The birthday is 7 March, so the player has reached `age` only while the server clock is
  // between that day in 2025 and the day before it in 2026. The second step is needed too: without
  // a checked session each purchase is refused with 1016.
  void EnterAged(int age) {
    VerifyAs(Instant(DateTime(2025 - age, 3, 7), kChinaOffset).ToUnixSeconds());
    CheckAntiAddiction();
  }

  // Kept apart from Buy so that a test can move the clock or the service while the answer is still
  // on its way.
  static Task<CheckCanPurchase> BeginPurchase(double price) {
    return accounts::RealNameStateManager::Instance().CanPurchase(price).ToTask();
  }

  static std::string Summary(const CheckCanPurchase& check) {
    return check.IsOk() ? fmt::format("allowed {}, {} left", check.Data.StatusCode, check.Data.RemainingAmount)
                        : fmt::format("refused {}", check.Error.StatusCode);
  }

  std::string Buy(double price) { return Summary(Await(BeginPurchase(price))); }
};

TEST_F(PurchaseTest, EachAgeHasItsLimitsToTheFen) {
  // Monthly limits are met exactly and then passed by one fen: 18991 + 1009 = 20000 is allowed at
  // 15, 18991 + 1010 is not. The remaining amount leaves out the purchase being asked about:
  // (20000 - 18991) / 100 = 10.09. A price that is not a number must be refused, although
  // comparisons with it are false.
  const struct {
    int Age;
    std::int64_t Spent;
    double Price;
    std::string Answer;
  } cases[] = {
      {7, 0, 1, "refused 1007"},
      {-1, 0, 1, "refused 1007"},
      {8, 0, 5000, "allowed 0, 200 left"},
      {15, 0, 5001, "refused 1004"},
      {15, 0, std::nan(""), "refused 1004"},
      {15, 18991, 1009, "allowed 0, 10.09 left"},
      {15, 18991, 1010, "refused 1005"},
      {16, 30000, 10000, "allowed 0, 100 left"},
      {17, 30001, 10000, "refused 1005"},
      {17, 0, 10001, "refused 1004"},
      {18, 90000, 64800, "allowed 0, -100 left"},
  };
  for (const auto& each : cases) {
    // A new player for each row keeps the total heard for the one before from answering.
    SwitchPlayer();
    EnterAged(each.Age);
    Idcheck.SetFenSpentThisMonth(PlayerId, each.Spent);
    EXPECT_EQ(Buy(each.Price), each.Answer) << each.Age << " years, " << each.Price;
  }
}

TEST_F(PurchaseTest, ARefusalShowsItsLimitsWithTheConfirmButtonOnly) {
  EnterAged(7);
  Buy(1);
  EXPECT_THAT(NoticeText(), HasSubstr("要求，未满8周岁的用户不能充值。"));

  EnterAged(10);
  Buy(5001);
  EXPECT_THAT(NoticeText(),
              HasSubstr("8周岁以上未满16周岁的用户，单次充值金额不得超过50元人民币，每月充值金额累计不得超过200元"));
  EXPECT_THAT(NoticeButtons(), ElementsAre("confirmButton"));

  // One entry is left in the limits, none of which fits a ten-year-old. That refuses the purchase,
  // and like the two refusals above it does so before the service is asked.
  RealNameConfigManager::Instance().PaymentLimitChina2024.resize(1);
  EXPECT_EQ(Buy(1), "refused 1006");
  EXPECT_EQ(Server.Count(kAmount), 0);
}

TEST_F(PurchaseTest, TheServiceIsAskedOnceInTenSecondsAndItsFailureAllows) {
  EnterAged(10);
  Idcheck.SetFenSpentThisMonth(PlayerId, 19000);
  EXPECT_EQ(Buy(1000), "allowed 0, 10 left");

  // One millisecond short of ten seconds the known total of 19000 still answers, under code 1010.
  // It keeps the limit: 19000 + 1000 is exactly 20000, 19000 + 1001 is over.
  Step(9999ms);
  EXPECT_EQ(Buy(1000), "allowed 1010, 0 left");
  EXPECT_EQ(Buy(1001), "refused 1005");
  EXPECT_EQ(Server.Count(kAmount), 1);

  // Now the ten seconds are full and the service is asked again, but it is down. The purchase is
  // allowed under its own code, 1009.
  Step(1ms);
  Server.Stop();
  const auto unheard = BeginPurchase(1000);
  EXPECT_EQ(Summary(Await(unheard)), "allowed 1009, 0 left");
  EXPECT_FALSE(IsLoading);
}

TEST_F(PurchaseTest, FakeChargesAddUpUntilTheMonthEndsInChina) {
  EnterAged(10);
  SetServerTime(kEndOfMarch);
  // 30 x 663 = 19890, and 111 more makes 20001, one fen over. The NAN charge must leave the sum as
  // it was.
  for (int charge = 0; charge < 30; ++charge) AntiAddiction->AddFakeCharge(663);
  AntiAddiction->AddFakeCharge(NAN);
  EXPECT_EQ(Buy(111), "refused 1005");

  // One second later it is April in China and the sum starts again: 19900 + 101 is refused, 19900
  // + 100 is allowed.
  SetServerTime(kEndOfMarch + 1);
  AntiAddiction->AddFakeCharge(19900);
  EXPECT_EQ(Buy(101), "refused 1005");
  // Both refusals came from the fake charges alone. The allowed purchase below shows 200 left, so
  // those charges are not part of that figure.
  EXPECT_EQ(Server.Count(kAmount), 0);
  EXPECT_EQ(Buy(100), "allowed 0, 200 left");
}

TEST_F(PurchaseTest, ALateAmountBelongsToThePlayerAndTheMonthThatAsked) {
  EnterAged(10);
  SetServerTime(kEndOfMarch);
  Idcheck.SetFenSpentThisMonth(PlayerId, 20000);
  auto hold = Server.Hold(kAmount, host::HoldPoint::BeforeReply, 1);
  const auto late = BeginPurchase(100);
  RunUntil([&] { return hold.Arrived() == 1; });
  EXPECT_TRUE(IsLoading);

  // The month turns while the March request is held. Its 20000 must count against the March
  // purchase and leave the April one untouched.
  SetServerTime(kEndOfMarch + 1);
  CheckAntiAddiction();
  hold.Release();
  EXPECT_EQ(Summary(Await(late)), "refused 1005");
  EXPECT_EQ(Buy(100), "allowed 0, 200 left");
}

TEST_F(PurchaseTest, ACachedTotalWithoutARealDateIsIgnored) {
  EnterAged(10);
  // INT64_MAX is far beyond any date, so the stored total is passed over and the whole monthly 200
  // remains.
  AntiAddictionPolicy_ChinaMainLand().UpdateMonthPurchaseAmountCache(Uid(), 200, INT64_MAX);
  EXPECT_EQ(Buy(100), "allowed 0, 200 left");
}

TEST_F(PurchaseTest, AFullDiskDoesNotSpoilTheAnswer) {
  EnterAged(10);
  const auto fullDisk = test::FailFileStep(FileStep::Write, "Cache_ChinaMainLand");
  Idcheck.SetFenSpentThisMonth(PlayerId, 19950);
  // 19950 + 100 is over 20000. The failed cache write is logged and changes nothing in the answer.
  EXPECT_EQ(Buy(100), "refused 1005");
  EXPECT_TRUE(Log.Contains("The disk failed."));
}

TEST_F(PurchaseTest, TheNewestClientAnswersAndNeedsACheckedSession) {
  EnterAged(30);
  // The inner wait is for the worker to start the purchase, the outer one for its answer.
  EXPECT_EQ(Summary(Await(Await(RunOnWorker([] { return BeginPurchase(100); })))), "allowed 0, -100 left");
  LogOut();
  EXPECT_EQ(Buy(100), "refused 1016");

  SwitchPlayer();
  EnterAged(30);
  // The new client takes over the answers and has had no check of its own, so the age entered just
  // before does not help.
  AntiAddictionClient::Create(RealName);
  EXPECT_EQ(Buy(100), "refused 1016");
}

TEST_F(PurchaseTest, OnlyGameTwoReportsItsPurchases) {
  EnterAged(10);
  const auto report = [&] { return Await(AntiAddiction->UploadPurchasedAmountObservable(*RealName, 600).ToTask()); };
  EXPECT_EQ(report().Error.StatusCode, 1015);

  kit::SdkConfigManager::gameConfig()->Id = "2";
  // The 600 fen reported count at once: 200 - 6 = 194 yuan are left.
  EXPECT_EQ(report().Data.Amount, 600);
  EXPECT_EQ(Buy(100), "allowed 0, 194 left");

  const auto hold = Server.Hold("/Idcheck/ChangePurchasedAmount");
  const auto late = AntiAddiction->UploadPurchasedAmountObservable(*RealName, 600).ToTask();
  Step(10s);
  EXPECT_EQ(Await(late).Error.LocalizationMessage, "网络超时");
}

}  // namespace
}  // namespace quillmoor::realname
