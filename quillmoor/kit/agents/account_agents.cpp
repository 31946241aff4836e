#include "quillmoor/kit/agents/account_agents.h"

#include "quillmoor/kit/agents/agent_hub.h"
#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/base/text.h"
#include "quillmoor/platform/json/value.h"

namespace quillmoor::kit {
namespace {

// The one sub-channel whose SDK wants its login detail back.
constexpr std::string_view kChannelWithLoginDetail = "23";
constexpr auto kMask = "***";

std::optional<std::string> MemberText(const json::Object& reply, std::string_view name) {
  const auto* member = reply.Find(name);
  return member ? std::optional(member->Text()) : std::nullopt;
}

UserInfo WithExtraMasked(UserInfo info) {
  if (!info.GetExtra().empty()) info.SetExtra(kMask);
  return info;
}

}  // namespace

BaseAccountAgent::BaseAccountAgent() {
  Receive("callLogin", &BaseAccountAgent::callLogin);
  Receive("callLoginConfirmSuccess", &BaseAccountAgent::callLoginConfirmSuccess);
  Receive("callLogout", &BaseAccountAgent::callLogout);
  Receive("callSwitchUser", &BaseAccountAgent::callSwitchUser);
  Receive("callVisitorBindAccount", &BaseAccountAgent::callVisitorBindAccount);
  Receive("callShowAccountSetting", &BaseAccountAgent::callShowAccountSetting);
  Receive("recvLogin", &BaseAccountAgent::recvLogin);
  Receive("recvLoginFail", &BaseAccountAgent::recvLoginFail);
  Receive("recvLogout", &BaseAccountAgent::recvLogout);
  Receive("recvSwitchUser", &BaseAccountAgent::recvSwitchUser);
  Receive("recvRealNameResult", &BaseAccountAgent::recvRealNameResult);
  Receive("recvAddition", &BaseAccountAgent::recvAddition);
}

void BaseAccountAgent::recvLogin(const std::string& arg) {
  Hub().Callback().OnLogin(arg, *this);
}

void BaseAccountAgent::recvLoginFail(const std::string& arg) {
  Hub().Callback().OnLoginFail({.errorCode = "DefaultError", .message = arg}, *this);
}

void BaseAccountAgent::recvLogout(const std::string&) {
  Hub().userInfo = {};
  Hub().Callback().OnLogout(*this);
}

void BaseAccountAgent::recvSwitchUser(const std::string& arg) {
  Hub().Callback().OnSwitchUser(arg, *this);
}

void AndroidAccountAgent::callLogin(const std::string& extra) {
  Call("callLogin", extra);
}

void AndroidAccountAgent::callLoginConfirmSuccess(const std::string& extra) {
  Call("callLoginConfirmSuccess", Hub().userInfo.ToString(), extra);
}

void AndroidAccountAgent::callLogout(const std::string& extra) {
  Call("callLogout", extra);
}

void AndroidAccountAgent::callSwitchUser(const std::string& extra) {
  Call("callSwitchUser", extra);
}

void AndroidAccountAgent::callVisitorBindAccount(const std::string& extra) {
  Call("callVisitorBindAccount", extra);
}

void AndroidAccountAgent::callShowAccountSetting(const std::string&) {
  Call("callShowAccountSetting");
}

void AndroidAccountAgent::callRealNameAuth() {
  Call("callRealNameAuth");
}

void AndroidAccountAgent::callRequestRealName() {
  Call("callRequestRealName");
}

void AndroidAccountAgent::recvRealNameResult(const std::string& status) {
  Hub().Callback().OnRealNameResult(status, uid, *this);
}

void AndroidAccountAgent::recvAddition(const std::string& status) {
  Hub().Callback().OnAddition(status, *this);
}

void ZuvezUveAccountAgent::recvLogin(const std::string& arg) {
  AndroidAccountAgent::recvLogin(arg);
  const json::Object reply = json::Parse(arg).AsObject();
  Hub().Callback().ShowUmpPrivacyForm();

  userId = MemberText(reply, "UserId");
  if (IsAbsentOrEmpty(userId)) Hub().Callback().OnSdkAccountIsNull(arg);
  channelUserId = MemberText(reply, "ChannelUid");
  loginExtra = MemberText(reply, "SdkLoginDetail");
  channelId = MemberText(reply, "ChannelId");

  auto& info = Hub().userInfo;
  if (channelId == kChannelWithLoginDetail) {
    info.SetExtra(loginExtra);
    LogInfo("setExtra{}", WithExtraMasked(info).GetExtra());
  }
  info.SetUserId(channelUserId);
  info.SetThirdPartyUserId(userId);
  LogInfo("UserInfo = {}", WithExtraMasked(info).ToString());
}

}  // namespace quillmoor::kit
