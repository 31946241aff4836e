#pragma once

#include <functional>
#include <map>
#include <span>

#include "quillmoor/kit/agents/sdk_agent.h"

// The agents that show adverts by the names the configuration gives them. Main thread only.

namespace quillmoor::kit {

class BaseAdAgent : public SdkAgent {
 public:
  using AdCallback = std::function<void()>;
  using AdCallbacks = std::map<std::string, AdCallback>;

  BaseAdAgent();

  // Null when the configuration is of another kind.
  const AdAgentConfig* adAgentConfig() const;

  // Ignores blanks and letter case. An unknown name is logged and gives a reward video with empty texts.
  AdConfig GetAdByName(const std::string& adName) const;
  std::optional<AdConfig> GetAdById(const std::string& adId) const;

  virtual void callInit() {}
  virtual void UpdateADUmpSetting() {}
  virtual void callSetAdPersonalized(const std::string& /*type*/) {}

  virtual void callEntryAdScenario(const std::string& adName) = 0;
  virtual void callLoadAllAd();
  virtual void callLoadAd(const std::string& adName) = 0;
  virtual bool callIsAdReady(const std::string& adName) = 0;

  // A callback that is not given leaves the one from an earlier call in place.
  virtual void callShowAd(const std::string& adName, AdCallback onAdComplete = {}, AdCallback onAdFail = {},
                          AdCallback onAdClose = {});

  // Works on the hub's first ad agent, and tells whether the ad was ready.
  virtual bool callShowAdOrLoad(const std::string& adName, AdCallback onAdComplete = {}, AdCallback onAdNotReady = {},
                                AdCallback onAdFail = {});

  // Each is taken to be about the ad most recently asked to show, whose callback then runs in the next frame.
  virtual void recvAdShow(const std::string& /*adId*/) { Answer(OnAdShow); }
  virtual void recvAdClose(const std::string& /*adId*/) { Answer(OnAdClose); }
  virtual void recvAdFail(const std::string& /*adId*/) { Answer(OnAdFail); }
  virtual void recvAdClick(const std::string& /*adId*/) { Answer(OnAdClick); }
  virtual void recvAdComplete(const std::string& /*adId*/) { Answer(OnAdComplete); }

  // Empties the ad's show, fail and click callbacks.
  void CleanNoUseAction(const std::string& adName);

  // By ad name.
  AdCallbacks OnAdShow;
  AdCallbacks OnAdClose;
  AdCallbacks OnAdFail;
  AdCallbacks OnAdComplete;
  AdCallbacks OnAdClick;
  std::string curAdName;

 protected:
  std::span<const AdConfig> ConfiguredAds() const;

 private:
  void Answer(AdCallbacks& callbacks);
};

// For a distro without an ad SDK.
class EmptyAdAgent : public BaseAdAgent {
 public:
  bool SdkInited() const override { return true; }
  void callEntryAdScenario(const std::string&) override {}
  void callLoadAllAd() override {}
  void callLoadAd(const std::string&) override {}
  bool callIsAdReady(const std::string&) override { return false; }
};

// What the agents with a Java counterpart share: each ad goes to it as its id and the name of its type.
class ForwardingAdAgent : public BaseAdAgent {
 public:
  void LinkAgent(JavaObject androidAgent) override;
  void callEntryAdScenario(const std::string& adName) override;
  void callLoadAllAd() override;
  void callLoadAd(const std::string& adName) override;
  bool callIsAdReady(const std::string& adName) override;
  void callShowAd(const std::string& adName, AdCallback onAdComplete = {}, AdCallback onAdFail = {},
                  AdCallback onAdClose = {}) override;

  // What the latest operation looked up.
  std::optional<AdConfig> adConfig;

 protected:
  // The ads that the Java agent is told of, and the configured name of the one that the game asks for.
  virtual std::vector<AdConfig> OfferedAds();
  virtual std::string ConfiguredName(const std::string& adName) { return adName; }

 private:
  template <class R = void>
  R SendAd(std::string_view method, const std::string& configuredName);
  void SendOfferedAds(std::string_view method);
};

// Loads at most one ad a second.
class AndroidAdAgent : public ForwardingAdAgent {
 public:
  void LinkAgent(JavaObject androidAgent) override;
  void callLoadAd(const std::string& adName) override;
  // "0" turns personalised ads on.
  void callSetAdPersonalized(const std::string& type) override;
};

class Game4399AdAgent : public ForwardingAdAgent {};

// The publishing channel, whose ads are configured once for each sub-channel, as "<name>_<sub-channel>".
class ZuvezUveAdAgent : public ForwardingAdAgent {
 public:
  std::string callGetChannelId();

  // Empty while the agent is unlinked or the sub-channel unknown. Throws when the Java agent's answer is no number.
  std::string ChannelName();

  // Throws when `type` is no number.
  void callSetAdPersonalized(const std::string& type) override;

 protected:
  std::vector<AdConfig> OfferedAds() override;
  std::string ConfiguredName(const std::string& adName) override { return adName + '_' + ChannelName(); }

 private:
  std::string _channelName;
};

}  // namespace quillmoor::kit
