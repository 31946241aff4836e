#include <fmt/core.h>

#include "quillmoor/platform/base/enum_names.h"
#include "quillmoor/platform/base/error.h"
#include "quillmoor/platform/base/text.h"
#include "quillmoor/realname/common/real_name_config_manager.h"
#include "quillmoor/realname/policies/china_anti_addiction_policy.h"
#include "quillmoor/realname/policies/china_real_name_policies.h"
#include "quillmoor/realname/policies/vietnam_anti_addiction_policy.h"
#include "quillmoor/realname/policies/vietnam_real_name_policies.h"
#include "quillmoor/realname/unlimited_policies.h"

// The operations of RealNameConfigManager that choose a policy, kept here above the policies that they make.

namespace quillmoor::realname {
namespace {

using kit::UniversalSdkType;

struct MissingRowText {
  std::string_view Policy;
  std::string_view Feature;
  std::string_view Comma;
};

constexpr MissingRowText kNoSourceRow{"实名信息来源", "实名", "，"};
constexpr MissingRowText kNoVerificationRow{"实名信息校验", "实名", "，"};
constexpr MissingRowText kNoAntiAddictionRow{"防沉迷", "防沉迷", ","};

[[noreturn]] void ThrowMissingRow(const MissingRowText& text, UniversalSdkType loginType) {
  throw Error(
      ErrorKind::General,
      Substitute("未找到当前登录类型相关联的{0}策略配置，如果当前渠道不需要{1}功能，或者使用的是渠道自身的{1}功能，"
                 "例如某渠道，请前往编辑器上方的，霁岚中台-》多渠道打包，找到当前渠道配置下的实名配置节点，"
                 "取消勾选，当前执行的渠道配置名称为：{2}{3}当前登录类型为：{4}",
                 text.Policy, text.Feature, RealNameConfigManager::DistroName(), text.Comma, EnumName(loginType)));
}

template <class Policy>
[[noreturn]] void ThrowUnknown(Policy policy) {
  throw Error(ErrorKind::OutOfRange, fmt::format("There is no policy {}.", EnumName(policy)));
}

}  // namespace

std::shared_ptr<RealNameInfoSourcePolicy> RealNameConfigManager::GetRealNameInfoSourcePolicy(
    UniversalSdkType loginType) const {
  using enum kit::RealNameSourcePolicy;
  if (const auto row = RowFor(RealName().RelationConfig, loginType)) {
    switch (row->realNameSourcePolicy) {
      case ThirdPartyChannel:
        return std::make_shared<RealNameInfoSourcePolicy_Channel>();
      case QuillmoorServer:
        return std::make_shared<RealNameInfoSourcePolicy_QuillmoorServer>();
      case QuillmoorServerVietnam:
        return std::make_shared<RealNameInfoSourcePolicy_Vietnam>();
    }
  }
  ThrowMissingRow(kNoSourceRow, loginType);
}

std::shared_ptr<RealNameVerificationPolicy> RealNameConfigManager::GetRealNameVerifyPolicy(
    UniversalSdkType loginType) const {
  using enum kit::RealNameCheckPolicy;
  const auto row = RowFor(RealName().RelationConfig, loginType);
  if (!row) ThrowMissingRow(kNoVerificationRow, loginType);
  switch (row->realNameCheckPolicy) {
    case LocalClient:
      return std::make_shared<RealNameVerificationPolicy_LocalClient>();
    case QuillmoorServerChina:
      return std::make_shared<RealNameVerificationPolicy_QuillmoorServer>();
    case ThirdPartyChannel:
      return std::make_shared<RealNameVerificationPolicy_Channel>();
    case LocalClientVietnam:
    case QuillmoorServerVietnam:
      return std::make_shared<RealNameVerificationPolicy_Vietnam>();
  }
  ThrowUnknown(row->realNameCheckPolicy);
}

std::shared_ptr<AntiAddictionPolicy> RealNameConfigManager::GetAntiAddictionPolicy(UniversalSdkType loginType) const {
  using enum kit::AntiAddictionCheckPolicy;
  const auto row = GetAntiAddictionPolicyPermissive(loginType);
  if (!row) ThrowMissingRow(kNoAntiAddictionRow, loginType);
  switch (row->antiAddictionCheckPolicy) {
    case ThirdPartyChannel:
      return std::make_shared<AntiAddictionPolicy_Channel>();
    case QuillmoorChinaMainland:
      return std::make_shared<AntiAddictionPolicy_ChinaMainLand>();
    case QuillmoorVietnam:
      return std::make_shared<AntiAddictionPolicy_Vietnam>();
  }
  ThrowUnknown(row->antiAddictionCheckPolicy);
}

}  // namespace quillmoor::realname
