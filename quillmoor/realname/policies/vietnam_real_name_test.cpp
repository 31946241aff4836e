/*
 * Runs the Vietnam policies against a scripted service, partly through the real form and partly by
 * direct calls. The form tests follow a whole check from login to stored record, including a
 * refused submission, a skip and the next check after each. The direct ones pin down the order of
 * the local rules, the code and text for each reply, and the lookup's time limits. Birth dates
 * depend on the device's zone, which the fixture fixes.
 */
#include "quillmoor/platform/engine/device.h"
#include "quillmoor/realname/policies/vietnam_real_name_policies.h"
#include "quillmoor/realname/real_name_client.h"
#include "quillmoor/realname/ui/verify_real_name_view_vietnam.h"
#include "testing/platform/widgets.h"
#include "testing/realname/real_name_fixture.h"

namespace quillmoor::realname {
namespace {

using namespace std::chrono_literals;
using host::StudioReply;
using testing::ElementsAre;
using testing::Pair;
using Form = VerifyRealNameViewVietnam;
using Input = LaunchSetRealNameViewResult;
using Policy = RealNameVerificationPolicy_Vietnam;

constexpr auto kGetIdentity = "/Idcheck/GetIdentityVN";
constexpr auto kValidate = "/Idcheck/ValidateVN";

class VietnamRealNameTest : public test::RealNameFixture {
 protected:
  VietnamRealNameTest() {
    Start(Rules::Vietnam);
    // GetUnix counts from midnight in the device's zone, so the expected seconds hold only with
    // this one. 5 March 2000 at 00:00, seven hours ahead of UTC, is 952189200.
    DeviceZone::Set("Asia/Ho_Chi_Minh");
    // RestoreFromCache gives up when the cache is kept for zero days, and the second check in the
    // first test has to be answered from it.
    RealNameRules().CacheTtl = 3;
  }

  // The check is returned while still running: it cannot finish until the test submits or skips
  // the form that is now open.
  Task<RealNameStatus> CheckUntilTheForm() {
    const auto check = RealName->CheckStatus(ServerNow()).ToTask();
    RunUntil([] { return Form::Live() != nullptr; });
    Step();
    return check;
  }

  // Looks the form up anew at each call and dereferences it, so it may be used only while a form
  // is live.
  static SceneObject& Rows() { return ui::Child(Form::Live()->Object(), "content/Scroll View/Viewport/Content"); }
  static void Submit() { test::Click(Form::Live()->Object(), "content/buttonGroup/submitButton"); }

  void FillIn() {
    test::TypeInto(Rows(), "nameInput/InputField", "Nguyễn Lan");
    test::TypeInto(Rows(), "emailInput/InputField", "lan@example.vn");
    test::TypeInto(Rows(), "phoneInput/InputField", "0912345678");
    test::TypeInto(Rows(), "idInput/InputField", "001300012345");
    // The date is not typed: the click opens the phone's picker, which PickDate then answers.
    test::Click(Rows(), "birthdayInput/dayInput/Button");
    Phone.PickDate(2000, 3, 5);
    Step();
  }
};

TEST_F(VietnamRealNameTest, TheFormStaysOpenUntilTheServiceAgrees) {
  Device::Edit([](DeviceFacts& device) { device.Name = "phone"; });
  const auto check = CheckUntilTheForm();
  // The form is still empty here, so the local name rule stops this submission and produces the
  // first of the two toasts awaited below.
  Submit();
  FillIn();
  // This reply is used up by the next submission. The same input sent once more after it passes.
  Server.ReplyWith(kValidate, StudioReply::Text(R"({"status":"PENDING"})"));
  Submit();
  RunUntil([&] { return ShownToasts.size() == 2; });
  EXPECT_FALSE(check.IsDone());

  Submit();
  EXPECT_TRUE(Await(check).IsOk());
  // The address was left blank and is sent as an empty text. The birthday is the picked day's
  // midnight in seconds.
  EXPECT_EQ(Server.LastRequest(kValidate).Body,
            fmt::format(R"({{"userName":"{}","fullName":"Nguyễn Lan","address":"","email":"lan@example.vn",)"
                        R"("phoneNumber":"0912345678","identifyNumber":"001300012345","birthday":952189200,)"
                        R"("deviceRegister":"phone","agreeTermTime":{}}})",
                        CurrentUserEmail().value(), Instant::UtcNow().ToUnixSeconds()));
  // The local rules put their error through InVietnamese, so the first text is Vietnamese; the
  // other two are the Chinese defaults.
  EXPECT_THAT(ShownToasts, ElementsAre(Pair("Vui lòng nhập họ tên hợp lệ", 4), Pair("实名信息正在校验中", 4),
                                       Pair("设置实名信息成功", 4)));
  EXPECT_FALSE(Form::Live());
  EXPECT_FALSE(IsLoading);
  // The identity number is personal data and must not reach the log.
  EXPECT_FALSE(Log.Contains("001300012345"));

  // With the record in memory gone, only the cache can answer. The count stays at the one lookup
  // that preceded the form.
  RealName->ClearRunTimeRealNameInfo();
  EXPECT_TRUE(CheckRealName().IsOk());
  EXPECT_EQ(Server.Count(kGetIdentity), 1);
  EXPECT_EQ(RealName->GetCurrentRealNameInfo()->IdCardNumber, "001300012345");
  EXPECT_EQ(RealName->GetCurrentRealNameInfo()->BirthDateUnixTime, 952189200);
}

TEST_F(VietnamRealNameTest, ASkipPassesButIsAskedAgainNextTime) {
  RealNameRules().IsAllowSkip = true;
  const auto check = CheckUntilTheForm();
  test::Click(Form::Live()->Object(), "content/buttonGroup/skipButton");
  EXPECT_TRUE(Await(check).IsOk());
  EXPECT_EQ(RealName->GetCurrentRealNameInfo()->Uid, Uid());
  EXPECT_EQ(RealName->GetCurrentRealNameInfo()->BirthDateUnixTime, 0);

  // The service learns of the player only after the skip. The new birth date can appear only if
  // the stored skip record was turned down and the service was asked again.
  Idcheck.SetVietnamIdentity(PlayerId, 952189200);
  EXPECT_TRUE(CheckRealName().IsOk());
  EXPECT_EQ(RealName->GetCurrentRealNameInfo()->BirthDateUnixTime, 952189200);
}

TEST_F(VietnamRealNameTest, TheLocalCheckNamesTheFirstFault) {
  const struct {
    std::optional<std::string> Name, Email, Phone, Day;
    // Each row meets the rules before the one it names. 1968 is a leap year, so 29 February passes
    // where 30 fails, and the row with 29 gets as far as the phone format. The last row shows that
    // a spaced "+84 0" number and a day with a sign and blanks are accepted.
    std::string_view Message;
  } cases[] = {
      {" ", {}, {}, {}, "The Name Can Not Be Empty"},
      {"Lan", {}, {}, {}, "The Email Can Not Be Empty"},
      {"Lan", "a@b.vn", " ", {}, "The Phone Number Can Not Be Empty"},
      {"Lan", "a@b.vn", "84912345678", "30", "The BirthDate Is Invalid"},
      {"Lan", "a@b.vn", "84912345678", "x", "The BirthDate Is Invalid"},
      {"Lan", "a@b.vn", "84912345678", "29", "The PhoneNumber Format Is Invalid"},
      {"Lan", "a@b.vn", "+84 0912345678", " +29 ", ""},
  };
  for (const auto& each : cases) {
    const Input input{.Name = each.Name,
                      .PhoneNumber = each.Phone,
                      .Email = each.Email,
                      .BirthDay = each.Day,
                      .BirthMonth = "2",
                      .BirthYear = "1968"};
    const auto checked = Await(Policy::PreCheck(input).ToTask());
    EXPECT_EQ(checked.Error.RawMessage, each.Message);
    EXPECT_EQ(checked.Error.StatusCode, each.Message.empty() ? 0 : 1001);
  }
  // The zone was eight hours ahead of UTC in 1970, not seven as in 2000, so the offset must be the
  // one valid on that date.
  EXPECT_THAT(Policy::GetUnix("1970", "1", "1"), Pair(true, -8 * 3600));
  EXPECT_THAT(Policy::GetUnix("10000", "1", "1"), Pair(false, 0));
}

TEST_F(VietnamRealNameTest, EachReplyHasItsCodeAndText) {
  const auto verify = [&](std::optional<std::string> extra) {
    const auto error = Await(Policy().VerifyRealNameInfo(*RealName, "Lan", "", "", extra).ToTask()).Error;
    return fmt::format("{} {}", error.StatusCode, error.LocalizationMessage);
  };
  // A status outside the known ones gets the unknown-error text, and so does a body that cannot be
  // parsed, though under code 100 instead of 502.
  const std::pair<std::string, std::string> cases[] = {
      {R"({"status":"REJECT"})", "300 实名信息校验未通过"},
      {R"({"status":"UNKNOWN"})", "502 设置实名信息失败，未知错误"},
      {R"({"status":"PERMISSIVE"})", "502 设置实名信息失败，未知错误"},
      {"{", "100 设置实名信息失败，未知错误"},
  };
  for (const auto& [reply, expected] : cases) {
    Server.ReplyWith(kValidate, StudioReply::Text(reply));
    // An empty JSON object is enough for the request to go out; only absent details stop it, as
    // the zero count further down shows.
    EXPECT_EQ(verify("{}"), expected) << reply;
  }
  Server.ClearRequests();
  EXPECT_EQ(verify(std::nullopt), "502 设置实名信息失败，未知错误");
  EXPECT_EQ(Server.Count(kValidate), 0);

  Server.ReplyWith(kGetIdentity, StudioReply::Text("{}"));
  EXPECT_EQ(Await(RealNameInfoSourcePolicy_Vietnam().GetRealNameInfo(*RealName).ToTask()).Error.StatusCode, 404);
}

TEST_F(VietnamRealNameTest, APlayerWhoMaySkipWaitsHalfAsLong) {
  // The service stays silent through both rounds, so only the time limit can end a lookup: still
  // waiting one millisecond before it, ended with code 31 on it.
  const auto hold = Server.Hold(kGetIdentity);
  for (const auto& [maySkip, limit] : {std::pair(true, 5s), std::pair(false, 10s)}) {
    RealNameRules().IsAllowSkip = maySkip;
    const auto lookup = RealNameInfoSourcePolicy_Vietnam().GetRealNameInfo(*RealName).ToTask();
    Step(limit - 1ms);
    EXPECT_FALSE(lookup.IsDone());
    Step(1ms);
    EXPECT_EQ(Await(lookup).Error.StatusCode, 31);
  }
}

}  // namespace
}  // namespace quillmoor::realname
