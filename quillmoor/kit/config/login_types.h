#pragma once

#include "quillmoor/platform/base/enum_names.h"
#include "quillmoor/platform/json/fields.h"

namespace quillmoor::kit {

// The login channels and SDK kinds, as every layer names them. AccountName, Phone and Email are the studio's own
// password accounts, Guest is the device's account, and OneKey is one-key login by phone number.
enum class UniversalSdkType {
  Unknown = 0,
  AccountName = 1,
  Phone = 2,
  Email = 3,
  Carrier = 4,
  SMS = 5,
  HuLuXia = 6,
  Google = 8,
  AppleGameCenter = 9,
  Steam = 10,
  Guest = 11,
  Apple = 12,
  BiliBili = 13,
  ZuvezUve = 14,
  Game4399 = 15,
  GooglePlay = 16,
  TapTap = 17,
  SamSung = 18,
  LianYun233 = 19,
  KuaiShou = 21,
  XiaoMi = 22,
  UC = 23,
  HeZi4399 = 24,
  ByteDance = 25,
  Game7723 = 26,
  BaiDu = 27,
  GlobalAggregation = 28,
  FaceBook = 29,
  MuMu = 30,
  OneKey = 31,
  HuaWei = 32,
  Oppo = 33,
  Vivo = 34,
};
BOOST_DESCRIBE_ENUM(UniversalSdkType, Unknown, AccountName, Phone, Email, Carrier, SMS, HuLuXia, Google,
                    AppleGameCenter, Steam, Guest, Apple, BiliBili, ZuvezUve, Game4399, GooglePlay, TapTap, SamSung,
                    LianYun233, KuaiShou, XiaoMi, UC, HeZi4399, ByteDance, Game7723, BaiDu, GlobalAggregation, FaceBook,
                    MuMu, OneKey, HuaWei, Oppo, Vivo)
constexpr void JsonByName(Tag<UniversalSdkType>) {}

// The login methods that a distro's configuration can name. From 28 on the numbers differ from UniversalSdkType's.
enum class LoginType {
  Unknown = 0,
  AccountName = 1,
  Phone = 2,
  Email = 3,
  Carrier = 4,
  Sms = 5,
  HuLuXia = 6,
  Google = 8,
  AppleGameCenter = 9,
  Steam = 10,
  Guest = 11,
  Apple = 12,
  BiliBili = 13,
  ZuvezUve = 14,
  Game4399 = 15,
  GooglePlay = 16,
  TapTap = 17,
  SamSung = 18,
  LianYun233 = 19,
  MoMoYu = 20,
  KuaiShou = 21,
  XiaoMi = 22,
  UC = 23,
  HeZi4399 = 24,
  ByteDance = 25,
  Game7723 = 26,
  BaiDu = 27,
  FaceBook = 28,
  MuMu = 29,
  Fusion = 30,
  HuaWei = 31,
  Oppo = 32,
  Vivo = 33,
};
BOOST_DESCRIBE_ENUM(LoginType, Unknown, AccountName, Phone, Email, Carrier, Sms, HuLuXia, Google, AppleGameCenter,
                    Steam, Guest, Apple, BiliBili, ZuvezUve, Game4399, GooglePlay, TapTap, SamSung, LianYun233, MoMoYu,
                    KuaiShou, XiaoMi, UC, HeZi4399, ByteDance, Game7723, BaiDu, FaceBook, MuMu, Fusion, HuaWei, Oppo,
                    Vivo)

// The channel that a login method stands for: the member of the same name, letter case included, or Unknown where
// there is none (Sms, MoMoYu, Fusion). Convert through this, never by a cast: the numbers part at 28.
constexpr UniversalSdkType ToUniversalSdkType(LoginType type) {
  for (const auto& login : MembersOf<LoginType>()) {
    if (login.Value != static_cast<std::int64_t>(type)) continue;
    for (const auto& channel : MembersOf<UniversalSdkType>()) {
      if (channel.Name == login.Name) return static_cast<UniversalSdkType>(channel.Value);
    }
  }
  return UniversalSdkType::Unknown;
}

}  // namespace quillmoor::kit
