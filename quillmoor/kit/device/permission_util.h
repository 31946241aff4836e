#pragma once

#include <string>
#include <vector>

namespace quillmoor::kit {

// Asks the Android side which permissions the app holds. Main thread only.
class PermissionUtil {
 public:
  struct AndroidPermissions {
    static constexpr auto READ_CALENDAR = "android.permission.READ_CALENDAR";
    static constexpr auto WRITE_CALENDAR = "android.permission.WRITE_CALENDAR";
    static constexpr auto CAMERA = "android.permission.CAMERA";
    static constexpr auto WRITE_CONTACTS = "android.permission.WRITE_CONTACTS";
    static constexpr auto GET_ACCOUNTS = "android.permission.GET_ACCOUNTS";
    static constexpr auto READ_CONTACTS = "android.permission.READ_CONTACTS";
    static constexpr auto ACCESS_FINE_LOCATION = "android.permission.ACCESS_FINE_LOCATION";
    static constexpr auto ACCESS_COARSE_LOCATION = "android.permission.ACCESS_COARSE_LOCATION";
    static constexpr auto RECORD_AUDIO = "android.permission.RECORD_AUDIO";
    static constexpr auto READ_CALL_LOG = "android.permission.READ_CALL_LOG";
    static constexpr auto READ_PHONE_STATE = "android.permission.READ_PHONE_STATE";
    static constexpr auto CALL_PHONE = "android.permission.CALL_PHONE";
    static constexpr auto WRITE_CALL_LOG = "android.permission.WRITE_CALL_LOG";
    static constexpr auto USE_SIP = "android.permission.USE_SIP";
    static constexpr auto PROCESS_OUTGOING_CALLS = "android.permission.PROCESS_OUTGOING_CALLS";
    static constexpr auto ADD_VOICEMAIL = "android.permission.ADD_VOICEMAIL";
    static constexpr auto BODY_SENSORS = "android.permission.BODY_SENSORS";
    static constexpr auto READ_SMS = "android.permission.READ_SMS";
    static constexpr auto RECEIVE_WAP_PUSH = "android.permission.RECEIVE_WAP_PUSH";
    static constexpr auto RECEIVE_MMS = "android.permission.RECEIVE_MMS";
    static constexpr auto RECEIVE_SMS = "android.permission.RECEIVE_SMS";
    static constexpr auto SEND_SMS = "android.permission.SEND_SMS";
    static constexpr auto READ_EXTERNAL_STORAGE = "android.permission.READ_EXTERNAL_STORAGE";
    static constexpr auto WRITE_EXTERNAL_STORAGE = "android.permission.WRITE_EXTERNAL_STORAGE";
  };

  // Whether it holds them all. Throws an InvalidArgument error for an empty list.
  static bool CheckPermissions(const std::vector<std::string>& permissions);
};

}  // namespace quillmoor::kit
