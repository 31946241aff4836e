#pragma once

#include <string>
#include <vector>

#include "host/studio/idcheck_service.h"
#include "quillmoor/realname/anti_addiction_client.h"
#include "quillmoor/realname/real_name_client.h"
#include "testing/accounts/account_fixture.h"

namespace quillmoor::test {

// A player who has logged in by e-mail to a distro with a region's rules switched on, and the two clients that are yet
// to check them. Call `Start`; the rules can be changed at any time after that. Times are in Unix seconds.
class RealNameFixture : public AccountFixture {
 protected:
  // 7 March 2025 in China.
  static constexpr std::int64_t kFridayAt20 = 1741348800;
  // Ten and thirty-five years old on that day.
  static constexpr std::int64_t kMinorBirthday = 1420041600;
  static constexpr std::int64_t kAdultBirthday = 631123200;

  enum class Rules { ChinaMainland, Vietnam };

  RealNameFixture();

  // The server-time poller fetches nothing, and steps every second.
  void Start(Rules rules = Rules::ChinaMainland, std::int64_t serverTime = kFridayAt20);
  // The same player, files and server time, with the rules as `Start` made them.
  void RestartAndLogIn();

  void LogOut();
  // Logs out, and logs a new player in.
  void SwitchPlayer();
  std::string Uid() const { return std::to_string(PlayerId); }

  static kit::DistroInfo& Distro();
  static kit::RealNameChannelConfig& RealNameRules() { return Distro().RealNameChannelConfig.value(); }
  static kit::AntiAddictionChannelConfig& AntiAddictionRules() { return Distro().AntiAddictionChannelConfig.value(); }

  // Sets the studio's clock and tells the poller. The device's date stays.
  void SetServerTime(std::int64_t time);
  static Instant ServerNow();

  realname::RealNameStatus CheckRealName();
  realname::AntiAddictionStatus CheckAntiAddiction();
  // Has the service know the player's birthday, and passes the real-name check.
  void VerifyAs(std::int64_t birthday);

  // The window of that name on the SDK canvas; null unless it shows.
  static SceneObject* Window(std::string_view name);
  // Both are empty without a notice. The buttons go by their objects' names.
  static std::string NoticeText();
  static std::vector<std::string> NoticeButtons();

  host::IdcheckService& Idcheck = Server.Add<host::IdcheckService>(Accounts, Content);
  std::int64_t PlayerId = 0;
  std::shared_ptr<realname::RealNameClient> RealName;
  std::shared_ptr<realname::AntiAddictionClient> AntiAddiction;

  // What the UI hooks were asked for: each toast with its seconds, and whether the loading window shows.
  std::vector<std::pair<std::string, float>> ShownToasts;
  bool IsLoading = false;

 private:
  void Boot(std::int64_t serverTime);
  void ListenToHooks();
  void LogPlayerIn();

  std::vector<Subscription> _hooks;
};

}  // namespace quillmoor::test
