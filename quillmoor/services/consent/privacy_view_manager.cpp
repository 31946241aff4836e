/*
 * Runs the consent step and keeps what it read. A run makes its grant task, reads two switches of
 * the game configuration, then either grants at once or calls the fetch step it was given.
 * Decisions go through CompleteGrantTask, which empties _grant, so the first one of a run counts
 * and later ones only hide the spinner. The getters and windows work only while _hasReady is set,
 * and a run that is switched off or has no readable configuration clears it.
 */
#include "quillmoor/services/consent/privacy_view_manager.h"

#include <variant>

#include "quillmoor/kit/config/sdk_config_manager.h"
#include "quillmoor/kit/windows/common_ui_utils.h"
#include "quillmoor/platform/base/app_static.h"
#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/engine/app.h"
#include "quillmoor/platform/engine/java.h"
#include "quillmoor/services/consent/consent_document.h"
#include "quillmoor/services/consent/privacy_native_bridge.h"
#include "quillmoor/services/consent/privacy_windows.h"
#include "quillmoor/transport/dns/safe_dns_resolver.h"

namespace quillmoor::services {
namespace {

constexpr std::string_view kSwitchedOff =
    "隐私V2 在当前渠道配置已关闭！如需开启请前往中台配置面板勾选 ShowPrivacyPolicy 开关！";

AppStatic<Weak<PrivacyViewManager>> instance;

struct Switches {
  bool IsRequired = false;
  bool UsesPublicDns = false;
};

Switches ReadSwitches() {
  const auto config = kit::SdkConfigManager::gameConfig();
  // The rules are optional in the configuration, and ShowPrivacyPolicy is one of them. Their
  // absence is an error and does not count as switched off, which would let the player in unasked.
  if (!config || !config->Distro.AdditionalRules) {
    throw Error(ErrorKind::InvalidOperation, "The game configuration has no additional rules");
  }
  return {config->Distro.AdditionalRules->ShowPrivacyPolicy, config->Distro.BuildConfig.usePDns};
}

// The switches, or else why they cannot be read.
std::variant<Switches, std::string> TryReadSwitches() {
  try {
    return ReadSwitches();
  } catch (const Error& error) {
    return std::string(error.what());
  }
}

// Beside the line above, which says only that the configuration failed, the cause and the cure.
void LogUnreadableConfiguration(const std::string& cause) {
  LogError(
      "Consent cannot start, so the player may not go on: {}. The distribution configuration needs "
      "\"additionalRules\", with \"showPrivacyPolicy\" on where the phone's Java side asks for consent",
      cause);
}

// With the switch on, the phone's Java side asks the player before the game starts; this side only reads its answer.
void WarnWhenNobodyAsks() {
  if (Java::IsAvailable()) return;
  LogWarning(
      "Consent is taken as given, but nobody asked the player: there is no Java side, which asks on a phone. "
      "Turn \"showPrivacyPolicy\" off where the game asks no one, or supply the Java bridge");
}

}  // namespace

PrivacyViewManager& PrivacyViewManager::Instance() {
  // The thread is checked only when the manager has to be made. AddComponent runs OnCreate, which
  // stores the new component in `instance`, and the dereference at the end relies on that.
  if (!*instance) {
    App::RequireMainThread("Making the consent manager");
    auto& object = SceneObject::Create("PrivacyComponent");
    object.AddComponent<PrivacyViewManager>();
    object.AddComponent<PrivacyNativeBridge>();
  }
  return **instance;
}

Task<PrivacyResult> PrivacyViewManager::InitWithCommonHttpClient() {
  return StartGuarded(&PrivacyViewManager::TryFetchData);
}

Task<PrivacyResult> PrivacyViewManager::Init() {
  App::RequireMainThread("Starting consent");
  auto grant = NewGrantTask();
  Start(ReadSwitches().IsRequired, &PrivacyViewManager::TryFetchData, kSwitchedOff);
  return grant;
}

Task<PrivacyResult> PrivacyViewManager::InitWithVersionedFetch() {
  return StartGuarded(&PrivacyViewManager::StartVersionedFetch);
}

std::optional<json::Value> PrivacyViewManager::GetAssetJObject() const {
  return RequireReady("GetAssetJObject") ? _document : std::nullopt;
}

std::string PrivacyViewManager::GetAuthorizedPrivacyJson() const {
  return RequireReady("GetAuthorizedPrivacyJson") && _document ? consent::AuthorizedJsonOf(*_document) : "";
}

void PrivacyViewManager::ShowPopWindow(int /*sortingOrder*/, Callback /*onClose*/) const {
  if (RequireReady("ShowPopWindow")) Object().GetOrAddComponent<PrivacyNativeBridge>().ShowAndroidPrivacyWindow();
}

void PrivacyViewManager::ShowPrivacyPage(int sortingOrder, Callback onClose) const {
  if (!RequireReady("ShowPrivacyPage")) return;
  if (auto* window = PrivacySumWindow::Instance()) window->Show(&Object(), sortingOrder, std::move(onClose));
}

void PrivacyViewManager::OnAgreeBtnClick() {
  consent::ConsentFiles::WriteGrantState(true);
  CompleteGrantTask(true, "");
}

void PrivacyViewManager::OnRefuseBtnClick() {
  // A withdrawal comes this way too, often long after the run was decided. CompleteGrantTask then
  // finds no pending task, and the stored state and the quit are what counts.
  consent::ConsentFiles::WriteGrantState(false);
  CompleteGrantTask(false, "");
  App::Quit();
}

void PrivacyViewManager::SetHyperLinkColor(float red, float green, float blue, float alpha) {
  // Instance makes the window, hidden, if there is none, so the colour may be set before the
  // window is first shown.
  if (auto* window = PrivacyPopWindow::Instance()) window->SetHyperLinkColor(red, green, blue, alpha);
}

void PrivacyViewManager::SetRetryTimes(int count, Callback onRetryFinish) {
  _retryTimes = count;
  _onRetryFinish.push_back(std::move(onRetryFinish));
}

void PrivacyViewManager::OnCreate() {
  *instance = this;
  Object().KeepAcrossScenes();
}

Task<PrivacyResult> PrivacyViewManager::NewGrantTask() {
  // Must come before anything that can decide: TryFetchData and a switched-off run complete the
  // grant before the Init call returns, and without a source in _grant that decision would be
  // lost.
  return _grant.emplace(CompletionSource<PrivacyResult>()).GetTask();
}

Task<PrivacyResult> PrivacyViewManager::StartGuarded(FetchStep fetch) {
  App::RequireMainThread("Starting consent");
  auto grant = NewGrantTask();
  const auto read = TryReadSwitches();
  if (const auto* switches = std::get_if<Switches>(&read)) {
    // Not awaited here: the addresses serve only the code in the versioned fetch's failure dialog,
    // so a slow look-up does not hold up the consent.
    if (switches->IsRequired && switches->UsesPublicDns) _pdnsIP = GetIpByPdns();
    Start(switches->IsRequired, fetch, "隐私V2 无法在Eidtor下的Android 平台测试，请知悉！默认通过！");
  } else {
    LogInfo("隐私V2 游戏配置解析错误");
    LogUnreadableConfiguration(std::get<std::string>(read));
    ShowExitDialog(LocalizeManager::kError, LocalizeManager::kGameConfigFailed);
    CompleteGrantTask(false, "游戏配置解析错误");
    _hasReady = false;
  }
  return grant;
}

void PrivacyViewManager::Start(bool isRequired, FetchStep fetch, std::string_view noteWhenOff) {
  if (isRequired) {
    LogInfo("隐私V2功能 在当前渠道配置已开启！如需关闭请前往中台配置面板取消勾选 ShowPrivacyPolicy 开关！");
    (this->*fetch)();
  } else {
    LogInfo(kSwitchedOff);
    CompleteGrantTask(true, noteWhenOff);
    // The player passes, but no document was read in this run, so the getters and windows must
    // refuse.
    _hasReady = false;
  }
}

void PrivacyViewManager::TryFetchData() {
  DoLoading(true);
  WarnWhenNobodyAsks();
  // The result does not touch the decision: an empty or malformed document still ends in a grant,
  // and GetAssetJObject then gives what last parsed, or nothing.
  FetchDataSyncAndroid();
  _hasReady = true;
  CompleteGrantTask(true, "安卓原生");
}

bool PrivacyViewManager::FetchDataSyncAndroid() {
  // Overwritten even when the text does not parse, whereas _document keeps its last good value;
  // the two are sure to match only after a success.
  _privacyJson = Object().GetOrAddComponent<PrivacyNativeBridge>().GetPrivacyJson();
  LogInfo("获取到安卓的隐私配置:\n{}", _privacyJson);
  auto document = consent::TryParseObject(_privacyJson);
  if (!document) {
    LogInfo(_privacyJson.empty() ? "[中台] 获取到安卓的隐私配置为空,请检查是否没有设置安卓的隐私启动Activity"
                                 : "[中台] 从安卓原生解析隐私数据错误！");
    return false;
  }
  _document = std::move(document);
  return true;
}

void PrivacyViewManager::CompleteGrantTask(bool isOK, std::string_view extra) {
  DoLoading(false);
  // Taking the source out comes first, so a second decision finds nothing. The result is set on a
  // worker, so what waits for the task does not run inside this call.
  if (auto grant = std::exchange(_grant, std::nullopt)) {
    PostToWorker([grant = *grant, result = PrivacyResult{isOK, std::string(extra)}] { grant.SetValue(result); });
  }
}

Task<PrivacyViewManager::Addresses> PrivacyViewManager::GetIpByPdns() const {
  // A failure anywhere in the look-up becomes an empty answer, so the task can be awaited without
  // a catch.
  try {
    const auto host = agreementClient->HttpClient()->BaseAddress().value().Host();
    co_return co_await transport::SafeDNSResolver::Resolve(host);
  } catch (...) {
    LogException(std::current_exception());
    co_return std::nullopt;
  }
}

bool PrivacyViewManager::RequireReady(std::string_view operation) const {
  if (!_hasReady) LogError("中台 隐私模块 行为：{} Reason:还未获取到隐私数据!", operation);
  return _hasReady;
}

void PrivacyViewManager::DoLoading(bool isShown) const {
  if (!_isNeedLoading) return;
  if (isShown) {
    kit::LoadingManager::Instance().Show();
  } else {
    kit::LoadingManager::Instance().Hide();
  }
}

void PrivacyViewManager::ShowExitDialog(LocalizeManager::TextId title, LocalizeManager::TextId content) {
  const auto& texts = LocalizeManager::Instance();
  kit::CommonUIUtils::ShowWindowOneButton(texts.GetLocalTextById(title), texts.GetLocalTextById(content),
                                          texts.GetLocalTextById(LocalizeManager::kExit), App::Quit);
}

}  // namespace quillmoor::services
