/*
 * Looks up and verifies identities with the identity-check service. Form input runs through
 * ordered local rules in Check, is written to JSON as a PreCheckRealNameInfoResult, and is read
 * back from that JSON by Validate to build the request. Both service calls go through CallService
 * with a `judge` that turns a reply into a record or an error. A skip is a success whose record
 * holds a uid only, and the cache read turns down such a record, so the player is looked up again
 * at the next check.
 */
#include "quillmoor/realname/policies/vietnam_real_name_policies.h"

#include "quillmoor/accounts/sdk/util/regex_util.h"
#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/base/text.h"
#include "quillmoor/platform/engine/device.h"
#include "quillmoor/platform/json/json.h"
#include "quillmoor/realname/common/real_name_config_manager.h"
#include "quillmoor/realname/common/vietnamese_texts.h"
#include "quillmoor/realname/real_name_client.h"
#include "quillmoor/realname/time/real_name_utils.h"
#include "quillmoor/realname/ui/verify_real_name_view_vietnam.h"

namespace quillmoor::realname {
namespace {

using accounts::RegexUtil;
using Policy = RealNameVerificationPolicy_Vietnam;

// A player who may skip is not kept waiting as long.
constexpr Duration kSkippableLookupTimeout = std::chrono::seconds(5);

// Serves twice: as the verdict for a status that is neither passing, pending nor rejected, and as
// the text when the call itself fails.
constexpr Phrase kUnknownErrorText{"realname/set_realname_unknown_error", "设置实名信息失败，未知错误"};
constexpr VerdictTexts kValidateVerdicts{{"realname/set_realname_pending", "实名信息正在校验中"},
                                         {"realname/set_realname_reject", "实名信息校验未通过"},
                                         kUnknownErrorText};

// IsMet is worked out while the array is built, so the conditions of all rules run even when the
// first one fails. Each must therefore cope with absent input.
struct Rule {
  bool IsMet;
  std::string_view RawMessage;
  Phrase Text;
};

// The order of the rules decides which message the player sees, since the first unmet one ends the
// check. A blank phone number is reported before a bad birth date, but a badly formed number only
// after it. With the name "Lan" and nothing else filled in, the answer is the e-mail error.
CheckedInput Check(const LaunchSetRealNameViewResult& input) {
  const auto [isBirthValid, birth] = Policy::GetUnix(input.BirthYear, input.BirthMonth, input.BirthDay);
  // An absent e-mail is read as an empty text and fails the same rule as a malformed one, so the
  // two share one message. The phone number has two rules because blank and malformed have
  // different texts.
  const Rule rules[] = {
      {!IsAbsentOrBlank(input.Name), "The Name Can Not Be Empty", {"realname/empty_name", "请填写有效的姓名"}},
      {RegexUtil::IsEmail(input.Email.value_or("")),
       "The Email Can Not Be Empty",
       {"realname/email_format_invalid", "电子邮件格式错误"}},
      {!IsAbsentOrBlank(input.PhoneNumber),
       "The Phone Number Can Not Be Empty",
       {"realname/phone_invalid", "请输入有效的电话号码"}},
      {isBirthValid, "The BirthDate Is Invalid", {"realname/birth_invalid", "请输入有效的出生日期"}},
      {RegexUtil::IsVietnamPhoneNumber(input.PhoneNumber.value_or("")),
       "The PhoneNumber Format Is Invalid",
       {"realname/phone_format_invalid", "电话号码格式错误"}},
  };
  for (const auto& [isMet, rawMessage, text] : rules) {
    if (!isMet) return CheckedInput::Err(InVietnamese(KnownError{status::kInvalidInput, rawMessage, text}));
  }
  // Only the seconds are taken and the validity flag is dropped: an absent or impossible approval
  // date becomes 0 and does not hold the form back.
  const auto approval = Policy::GetUnix(input.ApprovalDateYear, input.ApprovalDateMonth, input.ApprovalDateDay).second;
  // Name, e-mail and phone number are known to be present from here on.
  // StartSetRealNameViewObservable relies on that when it dereferences the name.
  return CheckedInput::Ok({.Name = input.Name,
                           .IdCardNumber = input.IdCardNumber,
                           .PhoneNumber = input.PhoneNumber,
                           .Email = input.Email,
                           .Address = input.Address,
                           .Type = input.Type,
                           .BirthDateUnixTime = birth,
                           .ApprovalDateUnixTime = approval,
                           .ApprovalAuthPlace = input.ApprovalAuthPlace});
}

// An Error raised while the request is being put together comes back as a failed task, so the
// caller has a single failure path. An absent `extra` is read as an empty text and ends there,
// before anything is sent.
Task<ValidateVNResponse> Validate(const IdcheckClient& service, const std::string& name, const std::string& idcard,
                                  const std::optional<std::string>& extra) {
  try {
    const auto input = json::Read<std::optional<PreCheckRealNameInfoResult>>(extra.value_or(""));
    if (!input) throw Error(ErrorKind::InvalidArgument, "The details of the Vietnam form are missing.");
    const auto device = Device::Facts();
    LogInfo("[MT] Vietnam VerifyRealNameInfo, DeviceModel:{}", device.Model);
    // The name and identity number come from the arguments, the other personal details from the
    // JSON. AgreeTermTime is the moment of this request, not something the form recorded, so a
    // second submission carries a later time.
    return service.ValidateVNAsync({.UserName = CurrentUserEmail(),
                                    .FullName = name,
                                    .Address = input->Address.value_or(""),
                                    .Email = input->Email,
                                    .PhoneNumber = input->PhoneNumber,
                                    .IdentifyNumber = idcard,
                                    .Birthday = input->BirthDateUnixTime,
                                    .DeviceRegister = device.Name,
                                    .AgreeTermTime = Instant::UtcNow().ToUnixSeconds()});
  } catch (const Error&) {
    return FailedTask<ValidateVNResponse>(std::current_exception());
  }
}

// The number is a parameter because its origin differs: a lookup takes it from the service's
// record, a verification from what the player typed.
RealNameInfo InfoOf(const VNUserIdentity& user, std::optional<std::string> uid, std::string number) {
  return {.Uid = std::move(uid),
          .Name = user.FullName,
          .IdCardNumber = std::move(number),
          .BirthDateUnixTime = user.Birthday};
}

// Without an identity number this record can be stored but is not given back by
// GetCachedRealNameInfo. Its birth date stays 0.
Verification Skipped(std::optional<std::string> uid) {
  return Verification::Ok({.RealNameInfo = RealNameInfo{.Uid = std::move(uid)},
                           .LocalizationMessage = Localized("realname/set_realname_skip", "跳过实名认证"),
                           .IsSkip = true});
}

}  // namespace

Stream<IdentityLookup> RealNameInfoSourcePolicy_Vietnam::GetRealNameInfo(RealNameClient& client) {
  const bool maySkip = RealNameConfigManager::Instance().IsRealNameSkipAllowed();
  const auto timeout = maySkip ? kSkippableLookupTimeout : kServiceTimeout;
  LogInfo("[MT] Vietnam GetRealNameInfo, Timeout:{0}", ToSeconds(timeout));
  // The uid is captured at the call, so the record carries the player who asked even if another
  // has logged in when the reply arrives.
  const auto judge = [uid = CurrentUserId()](const GetIdentityVNResponse& reply) {
    // A reply without a user is an answer, not a failed call. Its kNoIdentity code makes
    // RealNameClient open the form, whereas other errors lead to a skip or a retry.
    return reply.User ? IdentityLookup::Ok(InfoOf(*reply.User, uid, reply.User->IdentifyNumber))
                      : IdentityLookup::Err({status::kNoIdentity, "RealNameInfo not found", ""});
  };
  return CallService(client.Client.GetIdentityVNAsync(), timeout, kLookupTexts, judge);
}

void RealNameInfoSourcePolicy_Vietnam::SetCacheRealNameInfo(const RealNameInfo& info) {
  // The caller's record is const and keeps its own origin; only the copy is marked as local.
  auto cached = info;
  cached.DataFrom = DataFrom::Local;
  SaveCached(cached);
}

std::optional<RealNameInfo> RealNameInfoSourcePolicy_Vietnam::GetCachedRealNameInfo(const std::string& uid,
                                                                                    bool useExpired) {
  const auto info = LoadCached(uid, useExpired);
  return info && !IsAbsentOrEmpty(info->IdCardNumber) ? info : std::nullopt;
}

Stream<Verification> RealNameVerificationPolicy_Vietnam::VerifyRealNameInfo(RealNameClient& client,
                                                                            const std::string& name,
                                                                            const std::string& idcard,
                                                                            const std::string& /*type*/,
                                                                            const std::optional<std::string>& extra) {
  // The resulting record mixes two sources: name and birth date as the service returned them, the
  // number as it was submitted.
  const auto judge = [uid = CurrentUserId(), idcard](const ValidateVNResponse& reply) {
    return IsPassing(reply.Status) ? VerifiedAs(InfoOf(RequireUser(reply), uid, idcard))
                                   : Verification::Err(kValidateVerdicts.ErrorOf(reply.Status));
  };
  return CallService(Validate(client.Client, name, idcard, extra), kServiceTimeout, {kUnknownErrorText}, judge);
}

Stream<Verification> RealNameVerificationPolicy_Vietnam::StartSetRealNameViewObservable(RealNameClient& client) {
  // Both objects are held by shared pointers because the form may stay open long after this call
  // returns. The policy itself must therefore be owned by a shared_ptr before this method is used.
  const auto verify = [self = shared_from_this(), client = client.shared_from_this()](const auto& input) {
    // No local rule covers the identity number, so a missing one is sent on as an empty text.
    return self->VerifyRealNameInfo(*client, *input.Name, input.IdCardNumber.value_or(""), "", json::Write(input));
  };
  return VerifyRealNameViewVietnam::LaunchSetRealNameViewObservable().FlatMap([verify](const FormAnswer& answer) {
    // A skip goes past both the local rules and the service. Other answers are checked first and
    // sent only if they pass.
    return answer.Data.IsSkip ? Stream<Verification>::Just(Skipped(CurrentUserId()))
                              : SubmitForm(PreCheck(answer.Data), verify, VerifyRealNameViewVietnam::DoDestroy);
  });
}

void RealNameVerificationPolicy_Vietnam::SwitchGatewayUrl(RealNameClient& client, const std::string& url) {
  SwitchGateway(client.Client, Region::Vietnam, url);
}

Stream<CheckedInput> RealNameVerificationPolicy_Vietnam::PreCheck(const LaunchSetRealNameViewResult& input) {
  return Stream<CheckedInput>::Just(Check(input));
}

// The flag has to be read along with the number, because 0 and negative values are also valid
// dates. With the device in Ho Chi Minh City, 1 January 1970 gives true and -28800, while the year
// 10000 gives false and 0.
std::pair<bool, std::int64_t> RealNameVerificationPolicy_Vietnam::GetUnix(const std::optional<std::string>& year,
                                                                          const std::optional<std::string>& month,
                                                                          const std::optional<std::string>& day) {
  const auto date = RealNameUtils::TryParseDate(year.value_or(""), month.value_or(""), day.value_or(""));
  return {date.has_value(), date ? Instant(*date).ToUnixSeconds() : 0};
}

}  // namespace quillmoor::realname
