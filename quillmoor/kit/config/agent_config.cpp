/*
 * Builds the empty agent configurations, resolves agent numbers to their enum members and derives
 * Android package names. The three configuration kinds share two templates and differ in the enum
 * they pass in.
 */
#include "quillmoor/kit/config/agent_config.h"

#include "quillmoor/platform/base/text.h"

namespace quillmoor::kit {
namespace {

template <class Kind>
std::shared_ptr<Kind> EmptyOf(decltype(Kind::engineAgent) emptyAgent) {
  // The Android info is filled with a None agent instead of being left unset, so readers find a
  // value whose package name is empty.
  auto config = std::make_shared<Kind>();
  config->engineAgent = emptyAgent;
  config->androidAgentInfo = AndroidAgentInfo();
  return config;
}

template <class E>
EnumMember MemberFor(E agent) {
  const auto value = static_cast<std::int64_t>(agent);
  for (const auto& member : MembersOf<E>()) {
    if (member.Value == value) return member;
  }
  // A number outside the enum is kept with an empty name: 9 as an EngineSpecialAgent gives {"",
  // 9}.
  return {"", value};
}

}  // namespace

std::string AndroidAgentInfo::GetAndroidPackageName() const {
  // OppoAd gives "com.quillmoor.sdk.agent:oppoad", so renaming a member changes the package that
  // is asked for.
  return androidAgent == AndroidAgentType::None ? "" : "com.quillmoor.sdk.agent:" + ToLower(EnumName(androidAgent));
}

std::string AndroidAgentInfo::packageNameWithVersion() const {
  const auto name = GetAndroidPackageName();
  // The empty name is returned untouched, so None never yields a lone version. OppoAd with version
  // "1.2.0" ends in ":oppoad:1.2.0".
  return name.empty() ? name : name + ":" + version.value_or("");
}

std::shared_ptr<AccountAgentConfig> AccountAgentConfig::Empty() {
  return EmptyOf<AccountAgentConfig>(EngineAccountAgent::EmptyAccountAgent);
}

EnumMember AccountAgentConfig::engineAgentEnum() const {
  return MemberFor(engineAgent);
}

std::shared_ptr<AdAgentConfig> AdAgentConfig::Empty() {
  return EmptyOf<AdAgentConfig>(EngineAdAgent::EmptyAdAgent);
}

EnumMember AdAgentConfig::engineAgentEnum() const {
  return MemberFor(engineAgent);
}

std::shared_ptr<SpecialAgentConfig> SpecialAgentConfig::Empty() {
  return EmptyOf<SpecialAgentConfig>(EngineSpecialAgent::EmptySpecialAgent);
}

EnumMember SpecialAgentConfig::engineAgentEnum() const {
  return MemberFor(engineAgent);
}

}  // namespace quillmoor::kit
