#pragma once

#include <array>
#include <memory>
#include <string>

#include "quillmoor/platform/base/mutex.h"
#include "quillmoor/platform/net/http_client.h"

namespace quillmoor::services {

// What the service core needs to know of the device. Any thread may call it.
class NativeAdapter {
 public:
  static constexpr std::string_view DEFAULTUUID = "default_device_id";

  static std::string GetUniqueId();
  static std::string DeviceId();
  static bool IsNetworkReachability();
  static std::string GetAndroidID();
  static std::string GetIOS_UUID();
};

// Who is calling. Once an HTTP client is attached, every value is mirrored in its default headers; requests under way
// keep what they were sent with. Any thread may call it. A value that cannot be a header is a Format error.
class SdkContext {
 public:
  static std::shared_ptr<SdkContext> From(std::string distroId, std::string gameLang, std::string version,
                                          std::string gameId, std::string deliveryPlatform);

  // A client language's culture name, and the device's for any other name.
  static std::string ConvertSystemLanguageToGameLanguage(std::string_view language);

  std::shared_ptr<net::HttpClient> PrepareHttpClient(std::shared_ptr<net::HttpClient> client);
  std::shared_ptr<net::HttpClient> HttpClient() const;

  std::string DistroId() const { return Get(kDistroId); }
  std::string UniqueId() const { return Get(kUniqueId); }
  std::string Locale() const { return Get(kLocale); }
  std::string GameVersion() const { return Get(kGameVersion); }
  std::string GameLang() const { return Get(kGameLang); }
  std::string GameId() const { return Get(kGameId); }
  std::string DeliveryPlatform() const { return Get(kDeliveryPlatform); }
  std::string SDKVersion() const { return Get(kSdkVersion); }
  std::string Token() const { return Get(kToken); }

  void SetDistroId(std::string value) { Set(kDistroId, std::move(value)); }
  void SetUniqueId(std::string value) { Set(kUniqueId, std::move(value)); }
  void SetLocale(std::string value) { Set(kLocale, std::move(value)); }
  void SetGameVersion(std::string value) { Set(kGameVersion, std::move(value)); }
  void SetGameLang(std::string value) { Set(kGameLang, std::move(value)); }
  void SetGameId(std::string value) { Set(kGameId, std::move(value)); }
  void SetDeliveryPlatform(std::string value) { Set(kDeliveryPlatform, std::move(value)); }
  void SetSDKVersion(std::string value) { Set(kSdkVersion, std::move(value)); }
  void SetToken(std::string value) { Set(kToken, std::move(value)); }

  // Asks for answers in that language without changing `GameLang`.
  void SettingAcceptLanguage(std::string_view language);

 private:
  // In the order of their headers.
  enum Item { kDistroId, kUniqueId, kLocale, kGameVersion, kGameLang, kGameId, kDeliveryPlatform, kSdkVersion, kToken };

  static void WriteHeader(net::HttpHeaders& headers, Item item, const std::string& value);
  std::string Get(Item item) const;
  void Set(Item item, std::string value);

  mutable Mutex _mutex;
  std::array<std::string, kToken + 1> _values QM_GUARDED_BY(_mutex);
  std::shared_ptr<net::HttpClient> _client QM_GUARDED_BY(_mutex);
};

}  // namespace quillmoor::services
