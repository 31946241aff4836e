#include "quillmoor/services/core/sdk_context.h"

#include "quillmoor/kit/device/native_util.h"
#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/base/text.h"
#include "quillmoor/platform/engine/device.h"
#include "quillmoor/services/core/culture.h"
#include "quillmoor/services/core/language_id_transformer.h"

namespace quillmoor::services {
namespace {

using kit::NativeUtil;

constexpr std::string_view kModuleVersion = "1.19.20.0";
constexpr std::string_view kTestSuffix = "_mitest";

std::string WithDeviceRegion(std::string_view language) {
  const auto region = Culture::OfDevice().Region;
  return std::string(language) + (region.empty() ? "" : "-" + region);
}

std::string DeviceTag() {
  return WithDeviceRegion(Culture::OfDevice().Language);
}

std::string_view CultureOf(std::string_view language) {
  const auto known = ParseEnum<ClientLanguage>(language);
  return known ? LanguageIdTransformer::ClientLanguageToLanguageId(*known) : "";
}

void WriteAcceptLanguage(net::HttpHeaders& headers, std::string_view language) {
  const auto culture = CultureOf(language);
  const auto first = Culture::Parse(culture).Region.empty() ? WithDeviceRegion(culture) : std::string(culture);
  headers.Set("Accept-Language", culture.empty() ? DeviceTag() : first + ", " + DeviceTag());
}

}  // namespace

std::string NativeAdapter::GetUniqueId() {
  return NativeUtil::GetUniqueId();
}

std::string NativeAdapter::DeviceId() {
  auto id = NativeUtil::GetUUID();
  return id == DEFAULTUUID ? NativeUtil::GetDeviceUniqueIdentifier() : id;
}

bool NativeAdapter::IsNetworkReachability() {
  return Device::IsOnline();
}

std::string NativeAdapter::GetAndroidID() {
  return NativeUtil::GetAndroidID();
}

std::string NativeAdapter::GetIOS_UUID() {
  return NativeUtil::GetIOS_UUID();
}

std::shared_ptr<SdkContext> SdkContext::From(std::string distroId, std::string gameLang, std::string version,
                                             std::string gameId, std::string deliveryPlatform) {
  if (Split(version, '.').size() != 3) {
    LogError("Game version must be in x.x.x format,ex 1.0.0");
    LogWarning("The game version is \"{}\": the configuration's \"version\", or AppInfo::Version where that is empty",
               version);
  }
  if (version.ends_with(kTestSuffix)) version.resize(version.size() - kTestSuffix.size());

  auto context = std::make_shared<SdkContext>();
  context->SetGameLang(std::move(gameLang));
  context->SetLocale(DeviceTag());
  context->SetDistroId(std::move(distroId));
  context->SetUniqueId(NativeAdapter::GetUniqueId());
  context->SetSDKVersion(std::string(kModuleVersion));
  context->SetGameVersion(std::move(version));
  context->SetGameId(std::move(gameId));
  context->SetDeliveryPlatform(std::move(deliveryPlatform));
  return context;
}

std::string SdkContext::ConvertSystemLanguageToGameLanguage(std::string_view language) {
  const auto culture = CultureOf(language);
  return culture.empty() ? Device::Facts().CultureName : std::string(culture);
}

std::shared_ptr<net::HttpClient> SdkContext::PrepareHttpClient(std::shared_ptr<net::HttpClient> client) {
  const Lock lock(_mutex);
  client->DefaultHeaders().With([values = _values](net::HttpHeaders& headers) {
    for (int item = 0; item <= kToken; ++item) WriteHeader(headers, static_cast<Item>(item), values[item]);
  });
  return _client = std::move(client);
}

std::shared_ptr<net::HttpClient> SdkContext::HttpClient() const {
  const Lock lock(_mutex);
  return _client;
}

void SdkContext::SettingAcceptLanguage(std::string_view language) {
  const auto client = HttpClient();
  if (client) client->DefaultHeaders().With([&](net::HttpHeaders& headers) { WriteAcceptLanguage(headers, language); });
}

void SdkContext::WriteHeader(net::HttpHeaders& headers, Item item, const std::string& value) {
  constexpr std::string_view kNames[] = {"x-distro-id",         "x-unique-id",   "x-locale",
                                         "x-game-version",      "x-game-lang",   "x-game-id",
                                         "x-delivery-platform", "x-sdk-version", "Authorization"};
  if (value.empty() && (item == kDeliveryPlatform || item == kToken)) return headers.Remove(kNames[item]);
  headers.Set(kNames[item], item == kToken ? "Bearer " + value : value);
  if (item == kGameLang) WriteAcceptLanguage(headers, value);
}

std::string SdkContext::Get(Item item) const {
  const Lock lock(_mutex);
  return _values[item];
}

void SdkContext::Set(Item item, std::string value) {
  const Lock lock(_mutex);
  if (_client) _client->DefaultHeaders().With([&](net::HttpHeaders& headers) { WriteHeader(headers, item, value); });
  _values[item] = std::move(value);
}

}  // namespace quillmoor::services
