/*
 * Settles a run by versions: the document is read with retries, its id is compared with that of
 * the cached one, and the stored grant decides whether the player goes on or is asked. Asking
 * leaves the grant task open, to be completed by the window's answer or by another fetch from the
 * retry dialog. Coroutines here hold the manager weakly and test it again after each wait.
 */
#include "quillmoor/kit/windows/common_ui_utils.h"
#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/base/text.h"
#include "quillmoor/platform/engine/app.h"
#include "quillmoor/services/consent/consent_document.h"
#include "quillmoor/services/consent/privacy_view_manager.h"

// The operations of PrivacyViewManager that fetch the consent document by version and check the network.

namespace quillmoor::services {
namespace {

using enum LocalizeManager::TextId;

// Also waited after the last failed attempt: two attempts, the default, take about six seconds
// before the failure is handled.
constexpr Duration kRetryWait = std::chrono::seconds(3);

std::string TextOf(LocalizeManager::TextId id) {
  return LocalizeManager::Instance().GetLocalTextById(id);
}

std::optional<std::string> VersionOf(const json::Value& document) {
  const auto* id = document.Find("id");
  // Two documents without an id compare as the same version.
  return id ? std::optional(id->Text()) : std::nullopt;
}

bool DiffersFromCache(const json::Value& document) {
  const auto text = PrivacyViewManager::GetCachePrivacy();
  if (IsAbsentOrEmpty(text)) return true;
  const auto cached = consent::TryParseObject(*text);
  if (!cached) LogInfo("隐私 缓存的隐私配置可能出现了问题。进行覆盖");
  return !cached || VersionOf(*cached) != VersionOf(document);
}

// Tells customer service which server the player was sent to.
std::string GetLastTwoDigitsOfIP(std::string_view address) {
  return Split(address, '.').back();
}

}  // namespace

Task<> PrivacyViewManager::HandleHasNetWork() {
  const auto self = Weak(this);
  // Ends the wait of an earlier fetch, which then returns without a decision and leaves that to
  // this one. The token comes from the new source, or this fetch would stop itself.
  std::exchange(_retryWait, {}).request_stop();
  const auto stop = _retryWait.get_token();
  bool isFetched = false;
  for (int attempt = 0; attempt < _retryTimes; ++attempt) {
    isFetched = FetchDataSyncAndroid();
    LogInfo("当前第{}次尝试拉取数据,结果{}", attempt, isFetched ? "True" : "False");
    if (isFetched) break;
    LogError("失败,等待3S后重试");
    co_await OnMainThread(Settled(Delay(kRetryWait, stop)));
    if (!self || stop.stop_requested()) {
      LogInfo("FetchPrivacyTask cancelled");
      co_return;
    }
  }
  if (!App::IsPlaying()) {
    LogInfo("Privacy Application is not playing, return");
    co_return;
  }
  DoLoading(false);
  // ValidityCheck dereferences _document, which is sure to be filled only after a successful read,
  // so the order of the tests matters.
  if (isFetched && ValidityCheck()) {
    HandleFetchSuccess();
  } else {
    HandleFetchFail();
  }
}

void PrivacyViewManager::HandleNoNetWork() {
  if (GetLocalGrantState()) {
    CheckClientSwitch();
  } else {
    ShowRetryDialog(TextOf(kNetworkError));
  }
}

void PrivacyViewManager::FetchFailUseCache() {
  // UseCachedDocument sets _hasReady, without which ShowPopWindow would only log an error.
  if (UseCachedDocument()) {
    ShowPopWindow();
  } else {
    ShowExitDialog(kWarning, kNetworkError);
    CompleteGrantTask(false, "network error");
  }
}

// A fetch that breaks, as when the native window cannot be shown, must not leave the start-up waiting for ever.
void PrivacyViewManager::StartVersionedFetch() {
  DoLoading(true);
  HandleHasNetWork().OnDone([self = Weak(this)](const Task<>& fetch) {
    if (fetch.Succeeded() || !self) return;
    LogException(fetch.Failure());
    self->CompleteGrantTask(false, Describe(fetch.Failure()));
  });
}

bool PrivacyViewManager::ValidityCheck() const {
  if (!(*_document)["modalConfig"].Text().empty()) return true;
  LogError("拉取到的隐私数据json中，不含有modalConfig字段的数据{}", _privacyJson);
  return false;
}

void PrivacyViewManager::HandleFetchSuccess() {
  _hasReady = true;
  // Must run before SetCachePrivacy, which would make the cached version equal to the new one.
  // Cached id 3 against a fetched 4 with modalVisible true drops the grant and asks; with
  // modalVisible false an earlier grant lets the player in.
  const bool isDue = CheckIfPopWindowNet();
  // The old grant goes first: were the app killed in between, it would otherwise count for the new version.
  if (isDue) consent::ConsentFiles::WriteGrantState(false);
  SetCachePrivacy();
  if (!isDue && GetLocalGrantState()) {
    CompleteGrantTask(true, "");
  } else {
    ShowPopWindow();
  }
}

bool PrivacyViewManager::CheckIfPopWindowNet() const {
  const auto modalConfig = consent::ModalConfigOf(*_document);
  return DiffersFromCache(*_document) && modalConfig && consent::ReadsAsTrue((*modalConfig)["modalVisible"]);
}

void PrivacyViewManager::HandleFetchFail() {
  if (GetLocalGrantState()) {
    LogInfo("本地存在隐私授权缓存，允许进入游戏");
    CheckClientSwitch();
  } else {
    FetchFailNoUseCache().Forget();
  }
}

void PrivacyViewManager::CheckClientSwitch() {
  // The player goes on either way; the cache only settles whether the getters and windows work.
  _hasReady = UseCachedDocument();
  CompleteGrantTask(true, "no fetch data but has agree privacy and client do not need pop state:False");
}

bool PrivacyViewManager::UseCachedDocument() {
  auto cached = consent::TryParseObject(GetCachePrivacy().value_or(""));
  if (!cached) return false;
  _document = std::move(cached);
  _hasReady = true;
  return true;
}

Task<> PrivacyViewManager::FetchFailNoUseCache() {
  const auto self = Weak(this);
  auto code = std::to_string(kParseFailed);
  if (_pdnsIP) {
    const auto addresses = co_await OnMainThread(_pdnsIP);
    if (addresses && !addresses->empty()) code += " " + GetLastTwoDigitsOfIP(addresses->front());
  }
  if (self) ShowRetryDialog(TextOf(kParseFailed) + code);
}

void PrivacyViewManager::ShowRetryDialog(std::string content) {
  const auto retry = [self = Weak(this)] {
    // Calls the fetch step and not an Init method, so the grant task that the game already waits
    // on gets the decision.
    if (self) self->StartVersionedFetch();
  };
  kit::CommonUIUtils::ShowWindowTwoButton(TextOf(kError), std::move(content), TextOf(kRetry), TextOf(kExit), retry,
                                          App::Quit);
}

}  // namespace quillmoor::services
