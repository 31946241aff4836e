#include "quillmoor/realname/anti_addiction_poller.h"

#include "quillmoor/platform/base/app_static.h"
#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/engine/scene.h"
#include "quillmoor/realname/anti_addiction_client.h"
#include "quillmoor/realname/time/real_name_utils.h"
#include "quillmoor/realname/time/server_time_poller.h"

namespace quillmoor::realname {
namespace {

constexpr std::chrono::seconds kToleratedDrift{120};

AppStatic<Weak<AntiAddictionPoller>> instance;

std::string PolicyNameOf(const AntiAddictionClient* client) {
  const auto* policy = client ? client->CurrenAntiAddictionPolicy.get() : nullptr;
  return policy ? ClassName(typeid(*policy)) : "none";
}

}  // namespace

AntiAddictionPoller& AntiAddictionPoller::Instance() {
  return *instance ? **instance : SceneObject::Create("AntiAddictionPoller").AddComponent<AntiAddictionPoller>();
}

void AntiAddictionPoller::StartPolling(std::shared_ptr<RealNameClient> realNameClient,
                                       std::shared_ptr<AntiAddictionClient> antiAddictionClient, Duration interval) {
  LogInfo("[AntiAddictionPoller] Start Polling, interval:{}s, policy:{}", ToSeconds(interval),
          PolicyNameOf(antiAddictionClient.get()));
  _isPolling = true;
  _realNameClient = std::move(realNameClient);
  _antiAddictionClient = std::move(antiAddictionClient);
  _playCheck = {interval, RealNameUtils::RealTime() + interval};
}

void AntiAddictionPoller::PausePolling() {
  LogInfo("[AntiAddictionPoller] Pause Polling");
  _isPolling = false;
}

void AntiAddictionPoller::OnSyncServerTimeSuccess(std::int64_t serverTime) {
  if (!_isPolling || !_antiAddictionClient) return;
  const auto start = _antiAddictionClient->StartUnixTime;
  const auto elapsed = RealNameUtils::RealTime() - _antiAddictionClient->StartRealtimeSinceStartup;
  const std::chrono::seconds elapsedOnServer{serverTime - start};
  const auto drift = std::chrono::abs(std::chrono::duration_cast<Ticks>(elapsed) - elapsedOnServer);
  if (serverTime == start || (serverTime > start && drift <= kToleratedDrift)) return;

  LogInfo("[MT] OnSyncServerTimeSuccess Played {}s here and {}s on the server, start:{}, server time:{}",
          ToSeconds(elapsed), elapsedOnServer.count(), start, serverTime);
  const auto newStart = serverTime - std::chrono::duration_cast<std::chrono::seconds>(elapsed).count();
  LogInfo("[MT] OnSyncServerTimeSuccess Try Repair StartTimeGameTimeCache,The prediction start time is: {0}", newStart);
  _antiAddictionClient->MovePlayTimeRecord(newStart);
}

void AntiAddictionPoller::OnCreate() {
  *instance = this;
  Object().KeepAcrossScenes();
  _onServerTime = ServerTimePoller::Instance().OnSyncServerTimeSuccess.Subscribe([self = Weak(this)](auto serverTime) {
    if (self) self->OnSyncServerTimeSuccess(serverTime);
  });
}

void AntiAddictionPoller::OnUpdate() {
  if (!_isPolling) return;
  const auto now = RealNameUtils::RealTime();
  if (_reportGameTime.TakeIfDue(now) &&
      BeginWork("GameTime Report", "No Anti-Addiction Policy Set When Performing GameTime Report")) {
    _antiAddictionClient->UploadGameTime(*_realNameClient);
  }
  if (_updateGameTimeCache.TakeIfDue(now) &&
      BeginWork("Update GameTime Cache", "No RealNameClient Set When Performing Update GameTime Cache")) {
    _antiAddictionClient->UpdateGameTimeCache();
  }
  if (_heartbeat.TakeIfDue(now) && BeginWork("HeartBeat", "No Anti-Addiction Policy Set When Performing HeartBeat")) {
    _antiAddictionClient->HeartBeat();
  }
  if (_playCheck.TakeIfDue(now) && BeginWork("Play Check", "No Anti-Addiction Policy Set")) {
    _antiAddictionClient->CanPlayWithUI(*_realNameClient, *_antiAddictionClient).Subscribe().Detach();
  }
}

void AntiAddictionPoller::OnQuit() {
  *instance = {};
}

bool AntiAddictionPoller::BeginWork(std::string_view work, std::string_view warning) const {
  const bool hasClients = _antiAddictionClient && _realNameClient;
  hasClients ? LogInfo("[AntiAddictionPoller] Performing {}", work) : LogWarning("[AntiAddictionPoller] {}", warning);
  return hasClients;
}

bool AntiAddictionPoller::Schedule::TakeIfDue(Duration now) {
  if (now < Next) return false;
  Next = now + Interval;
  return true;
}

}  // namespace quillmoor::realname
