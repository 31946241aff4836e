#include "quillmoor/kit/agents/ad_agents.h"

#include <algorithm>

#include "quillmoor/kit/agents/agent_hub.h"
#include "quillmoor/kit/storage/json_util.h"
#include "quillmoor/kit/throttling/throttle_utils.h"
#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/base/numbers.h"
#include "quillmoor/platform/base/text.h"

namespace quillmoor::kit {
namespace {

// The publishing channel's sub-channels, named as the suffixes of their ads.
enum class ChannelInfo {
  ZuvezUve = 2,
  OPPO = 11,
  VIVO = 12,
  HuaWei = 13,
  uc_dj = 14,
  xiaomi = 16,
  _360 = 17,
  Baidu = 18,
  MeiZu = 19,
  Lenovo = 20,
  CoolPad = 21,
  JinLi = 22,
  yyb_dj = 23,
  hezi4399 = 26,
  Nubia = 29,
  biligame = 30,
  HuaWeiTv = 31,
  mumuSimulator = 32,
  wdj_dj = 33,
  douyu = 34,
  huawei_car = 36,
  huawei_bmw_car = 37,
  honor = 52,
};
BOOST_DESCRIBE_ENUM(ChannelInfo, ZuvezUve, OPPO, VIVO, HuaWei, uc_dj, xiaomi, _360, Baidu, MeiZu, Lenovo, CoolPad,
                    JinLi, yyb_dj, hezi4399, Nubia, biligame, HuaWeiTv, mumuSimulator, wdj_dj, douyu, huawei_car,
                    huawei_bmw_car, honor)

constexpr auto kLoadAdTag = "LoadAd";

std::string ComparableName(std::string_view adName) {
  return ToLower(ReplaceAll(adName, " ", ""));
}

}  // namespace

BaseAdAgent::BaseAdAgent() {
  Receive("callSetAdPersonalized", &BaseAdAgent::callSetAdPersonalized);
  Receive("callEntryAdScenario", &BaseAdAgent::callEntryAdScenario);
  Receive("callLoadAd", &BaseAdAgent::callLoadAd);
  Receive("recvAdShow", &BaseAdAgent::recvAdShow);
  Receive("recvAdClose", &BaseAdAgent::recvAdClose);
  Receive("recvAdFail", &BaseAdAgent::recvAdFail);
  Receive("recvAdClick", &BaseAdAgent::recvAdClick);
  Receive("recvAdComplete", &BaseAdAgent::recvAdComplete);
}

const AdAgentConfig* BaseAdAgent::adAgentConfig() const {
  return dynamic_cast<const AdAgentConfig*>(agentConfig.get());
}

AdConfig BaseAdAgent::GetAdByName(const std::string& adName) const {
  const auto wanted = ComparableName(adName);
  for (const auto& ad : ConfiguredAds()) {
    if (ad.adName && ComparableName(*ad.adName) == wanted) return ad;
  }
  LogError("Can't  find ad by Name : {}", adName);
  return {.adType = AdType::RewardVideo, .adName = "", .adId = "", .sceneId = ""};
}

std::optional<AdConfig> BaseAdAgent::GetAdById(const std::string& adId) const {
  for (const auto& ad : ConfiguredAds()) {
    if (ad.adId == adId) return ad;
  }
  return std::nullopt;
}

void BaseAdAgent::callLoadAllAd() {
  for (const auto& ad : ConfiguredAds()) callLoadAd(ad.adName.value_or(""));
}

void BaseAdAgent::callShowAd(const std::string& adName, AdCallback onAdComplete, AdCallback onAdFail,
                             AdCallback onAdClose) {
  if (onAdComplete) OnAdComplete[adName] = std::move(onAdComplete);
  if (onAdFail) OnAdFail[adName] = std::move(onAdFail);
  if (onAdClose) OnAdClose[adName] = std::move(onAdClose);
  curAdName = adName;
}

bool BaseAdAgent::callShowAdOrLoad(const std::string& adName, AdCallback onAdComplete, AdCallback onAdNotReady,
                                   AdCallback onAdFail) {
  auto& agent = Hub().Ad();
  if (agent.callIsAdReady(adName)) {
    agent.callShowAd(adName, std::move(onAdComplete), std::move(onAdFail));
    return true;
  }
  agent.callLoadAd(adName);
  if (onAdNotReady) onAdNotReady();
  return false;
}

void BaseAdAgent::CleanNoUseAction(const std::string& adName) {
  for (auto* callbacks : {&OnAdShow, &OnAdFail, &OnAdClick}) (*callbacks)[adName] = nullptr;
}

std::span<const AdConfig> BaseAdAgent::ConfiguredAds() const {
  const auto* config = adAgentConfig();
  return config ? config->ads : std::span<const AdConfig>();
}

void BaseAdAgent::Answer(AdCallbacks& callbacks) {
  const auto entry = callbacks.find(curAdName);
  if (entry == callbacks.end()) return;
  if (entry->second) QuillmoorMainThreadDispatcher::ExecuteUpdate(std::move(entry->second));
  CleanNoUseAction(curAdName);
  callbacks.erase(entry);
}

template <class R>
R ForwardingAdAgent::SendAd(std::string_view method, const std::string& configuredName) {
  adConfig = GetAdByName(configuredName);
  return Call<R>(method, adConfig->adId, EnumName(adConfig->adType));
}

void ForwardingAdAgent::SendOfferedAds(std::string_view method) {
  Call(method, JsonUtil::ToJson(OfferedAds()));
}

std::vector<AdConfig> ForwardingAdAgent::OfferedAds() {
  const auto ads = ConfiguredAds();
  return {ads.begin(), ads.end()};
}

void ForwardingAdAgent::LinkAgent(JavaObject androidAgent) {
  BaseAdAgent::LinkAgent(std::move(androidAgent));
  SendOfferedAds("callSyncAdConfigs");
}

void ForwardingAdAgent::callEntryAdScenario(const std::string& adName) {
  SendAd("callEntryAdScenario", ConfiguredName(adName));
}

void ForwardingAdAgent::callLoadAllAd() {
  SendOfferedAds("callLoadAllAd");
}

void ForwardingAdAgent::callLoadAd(const std::string& adName) {
  SendAd("callLoadAd", ConfiguredName(adName));
}

bool ForwardingAdAgent::callIsAdReady(const std::string& adName) {
  return SendAd<bool>("callIsAdReady", ConfiguredName(adName));
}

void ForwardingAdAgent::callShowAd(const std::string& adName, AdCallback onAdComplete, AdCallback onAdFail,
                                   AdCallback onAdClose) {
  const auto name = ConfiguredName(adName);
  BaseAdAgent::callShowAd(name, std::move(onAdComplete), std::move(onAdFail), std::move(onAdClose));
  SendAd("callShowAd", name);
}

void AndroidAdAgent::LinkAgent(JavaObject androidAgent) {
  ThrottleUtils::AddThrottleMethod({.Tag = kLoadAdTag, .DetectTimes = 1000, .LimitCounts = 1, .BaseLockTime = 100});
  ForwardingAdAgent::LinkAgent(std::move(androidAgent));
}

void AndroidAdAgent::callLoadAd(const std::string& adName) {
  if (ThrottleUtils::CanExecute(kLoadAdTag)) ForwardingAdAgent::callLoadAd(adName);
}

void AndroidAdAgent::callSetAdPersonalized(const std::string& type) {
  Call("callSetAdPersonalized", type == "0");
}

std::string ZuvezUveAdAgent::callGetChannelId() {
  return Call<std::string>("callGetChannelId");
}

std::string ZuvezUveAdAgent::ChannelName() {
  if (!_channelName.empty() || !Linked()) return _channelName;
  // The SDK may learn its sub-channel at any moment, so each comparison asks anew.
  for (const auto& channel : MembersOf<ChannelInfo>()) {
    if (ParseInteger<std::int32_t>(callGetChannelId()) == channel.Value) return _channelName = channel.Name;
  }
  return {};
}

void ZuvezUveAdAgent::callSetAdPersonalized(const std::string& type) {
  Call("callSetAdPersonalized", ParseInteger<std::int32_t>(type));
}

std::vector<AdConfig> ZuvezUveAdAgent::OfferedAds() {
  const auto suffix = '_' + ChannelName();
  auto ads = ForwardingAdAgent::OfferedAds();
  std::erase_if(ads, [&](const AdConfig& ad) { return !ad.adName || !ad.adName->ends_with(suffix); });
  return ads;
}

}  // namespace quillmoor::kit
