#include "quillmoor/realname/policies/china_real_name_policies.h"

#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/base/text.h"
#include "quillmoor/realname/common/real_name_config_manager.h"
#include "quillmoor/realname/real_name_client.h"
#include "quillmoor/realname/ui/verify_real_name_view.h"

namespace quillmoor::realname {
namespace {

constexpr int kServiceWaitMilliseconds = 15000;

constexpr VerdictTexts kLookupVerdicts{{"realname/pending", "实名信息正在校验中"},
                                       {"realname/reject", "获取实名信息失败，实名信息校验未通过"},
                                       {"realname/unknown_error", "获取实名信息失败，未知错误"}};
constexpr VerdictTexts kValidateVerdicts{{"realname/set_realname_pending", "设置实名，实名信息正在校验中"},
                                         {"realname/set_realname_reject", "设置实名信息失败，实名信息校验未通过"},
                                         {"realname/set_realname_unknown_error", "设置实名信息失败，未知错误"}};
constexpr FailureTexts kValidateTexts{{"realname/unknown_error_set_realname_info", "设置实名信息失败，未知错误"},
                                      {"realname/unknown_error_set_realname", "校验实名信息失败，未知错误"}};

struct RequiredField {
  std::optional<std::string> LaunchSetRealNameViewResult::* Field;
  std::string_view RawMessage;
  Phrase Text;
};

constexpr RequiredField kRequiredFields[] = {
    {&LaunchSetRealNameViewResult::Name, "The Name Can Not Be Empty", {"realname/name_not_be_null", "姓名不能为空"}},
    {&LaunchSetRealNameViewResult::IdCardNumber,
     "The Idcard Can Not Be Empty",
     {"realname/idcard_not_be_null", "身份证不能为空"}},
    {&LaunchSetRealNameViewResult::Type,
     "The Type Can Not Be Empty",
     {"realname/type_not_be_null", "检查类型不能为空"}},
};

bool MayWaitInGame(const std::optional<UserIdentity>& user) {
  return user && user->Status == ValidateStatus::PENDING && RealNameConfigManager::Instance().IsAllowPending();
}

RealNameInfo InfoOf(const UserIdentity& user, std::optional<std::string> uid) {
  return {.Uid = std::move(uid), .Name = user.Name, .Gender = user.Gender, .BirthDateUnixTime = user.Birthday};
}

CheckedInput Check(const LaunchSetRealNameViewResult& input) {
  for (const auto& [field, rawMessage, text] : kRequiredFields) {
    if (IsAbsentOrEmpty(input.*field))
      return CheckedInput::Err(KnownError{status::kInvalidInput, rawMessage, text}.Make());
  }
  return CheckedInput::Ok({.Name = input.Name, .IdCardNumber = input.IdCardNumber, .Type = input.Type});
}

}  // namespace

Stream<IdentityLookup> RealNameInfoSourcePolicy_QuillmoorServer::GetRealNameInfo(RealNameClient& client) {
  const auto judge = [uid = CurrentUserId()](const GetIdentityResponse& reply) {
    const auto& user = RequireUser(reply);
    return IsPassing(user.Status) || MayWaitInGame(reply.User)
               ? IdentityLookup::Ok(InfoOf(user, uid))
               : IdentityLookup::Err(kLookupVerdicts.ErrorOf(user.Status));
  };
  return CallService(client.Client.GetIdentityAsync(), kServiceTimeout, kLookupTexts, judge);
}

void RealNameInfoSourcePolicy_QuillmoorServer::SetCacheRealNameInfo(const RealNameInfo& info) {
  SaveCached({.Uid = info.Uid,
              .Name = info.Name,
              .BirthDateUnixTime = info.BirthDateUnixTime,
              .DataFrom = DataFrom::QuillmoorServer});
}

std::optional<RealNameInfo> RealNameInfoSourcePolicy_QuillmoorServer::GetCachedRealNameInfo(const std::string& uid,
                                                                                            bool useExpired) {
  auto info = LoadCached(uid, useExpired);
  if (info) info->IdCardNumber = info->Extra = std::nullopt;
  return info;
}

Stream<Verification> RealNameVerificationPolicy_QuillmoorServer::VerifyRealNameInfo(RealNameClient& client,
                                                                                    const std::string& name,
                                                                                    const std::string& idcard,
                                                                                    const std::string& /*type*/,
                                                                                    const std::optional<std::string>&) {
  const auto judge = [uid = CurrentUserId(), idcard](const ValidateResponse& reply) {
    if (!IsPassing(reply.Status) && !MayWaitInGame(reply.User)) {
      return Verification::Err(kValidateVerdicts.ErrorOf(reply.Status));
    }
    auto info = InfoOf(RequireUser(reply), uid);
    info.IdCardNumber = idcard;
    return VerifiedAs(std::move(info));
  };
  return CallService(client.Client.ValidateAsync({idcard, name, kServiceWaitMilliseconds}), kServiceTimeout,
                     kValidateTexts, judge);
}

Stream<Verification> RealNameVerificationPolicy_QuillmoorServer::StartSetRealNameViewObservable(
    RealNameClient& client) {
  const auto verify = [self = shared_from_this(), client = client.shared_from_this()](const auto& input) {
    return self->VerifyRealNameInfo(*client, *input.Name, *input.IdCardNumber, *input.Type, std::nullopt);
  };
  return VerifyRealNameView::LaunchSetRealNameViewObservable().FlatMap([verify](const FormAnswer& answer) {
    if (answer.IsOk()) return SubmitForm(PreCheck(answer.Data), verify, VerifyRealNameView::DoDestroy);
    LogInfo("[MT] Launch SetRealNameView Fail,Error:{}", answer.Error.RawMessage);
    return Stream<Verification>::Just(Verification::Err(answer.Error));
  });
}

void RealNameVerificationPolicy_QuillmoorServer::SwitchGatewayUrl(RealNameClient& client, const std::string& url) {
  SwitchGateway(client.Client, Region::ChinaMainland, url);
}

Stream<CheckedInput> RealNameVerificationPolicy_QuillmoorServer::PreCheck(const LaunchSetRealNameViewResult& input) {
  return Stream<CheckedInput>::Just(Check(input));
}

}  // namespace quillmoor::realname
