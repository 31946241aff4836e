/*
 * Turns the numeric codes of the older account servers into names and Chinese texts by searching
 * one constant table. GetMessage falls back to GetName, and GetName falls back to the number, so
 * neither returns an empty string.
 */
#include "quillmoor/accounts/sdk/localization/legacy_err_code.h"

#include <algorithm>
#include <string_view>

namespace quillmoor::accounts {
namespace {

// The views point at string literals, which live as long as the program. A row built from a
// temporary string would leave them dangling.
struct Row {
  LegacyErrCode Code;
  std::string_view Name;
  std::string_view Message;
};

// The name is made from the enum member itself, so the two cannot drift apart. Renaming a member
// also changes what GetName returns, and with it the "Err/" key under which a translation is
// looked up.
#define ROW(name, message) {LegacyErrCode::name, #name, message}
// An empty message marks a code without a built-in text, for which GetMessage gives the name:
// Owned reads "Owned". A member added to the enum needs a row here as well, or it is shown as a
// bare number.
constexpr Row kErr2Message[] = {
    ROW(ConnectError, "连接失败，请稍后再尝试"),
    ROW(Success, "成功"),
    ROW(Unknow_error, "未知错误"),
    ROW(Not_in_the_time_zone, "不在开放时间内"),
    ROW(Not_found, "未找到相关数据"),
    ROW(Svr_not_working, "服务器暂未开放"),
    ROW(Operate_too_often, "该操作过于频繁，请稍后再试"),
    ROW(Data_repeat, "数据重复"),
    ROW(Version_not_match, "版本不匹配"),
    ROW(Convert_err, "数据转换失败"),
    ROW(Invalid, "没验证过邮箱的账户"),
    ROW(Is_forbidden, "该操作已被禁止"),
    ROW(Passwd_err, "您输入的密码有误, 请重新尝试"),
    ROW(Account_mismatch_passwd, "账号与密码不匹配"),
    ROW(Account_forbidden, "您的账号已冻结了"),
    ROW(Account_repeat, "该账号已存在"),
    ROW(Account_format_err, "账号格式错误"),
    ROW(Passwd_format_err, "密码格式错误"),
    ROW(BindInfo_format_err, "绑定信息格式错误"),
    ROW(BindInfo_already_in_use, "绑定信息已被使用"),
    ROW(Account_had_been_bound, "该账号已被绑定"),
    ROW(None_free_game_server, "没有空闲的游戏服务器"),
    ROW(None_center_server, "未找到中心服务器"),
    ROW(None_login_server, "未找到登录服务器"),
    ROW(None_gateway, "未找到网关"),
    ROW(None_game_server, "未找到游戏服务器"),
    ROW(None_battle_server, "未找到战斗服务器"),
    ROW(None_chat_server, "未找到聊天服务器"),
    ROW(None_file_server, "未找到文件服务器"),
    ROW(None_friend_server, "未找到好友服务器"),
    ROW(None_save_server, "未找到存档服务器"),
    ROW(None_cross_server, "未找到跨服服务器"),
    ROW(None_sdk_server, "未找到SDK服务器"),
    ROW(Token_verify_err, "登录凭证校验失败"),
    ROW(Account_have_none_player, "该账号下没有角色"),
    ROW(Sign_failed, "签名校验失败"),
    ROW(Record_upload_failed, "存档上传失败"),
    ROW(Record_cannot_find, "未找到存档"),
    ROW(Record_mac_already_bind, "该设备已绑定存档"),
    ROW(Record_bind_limit, "存档绑定受到限制"),
    ROW(Account_without_bind_info, "该账号没有绑定信息"),
    ROW(Already_get_it, "已经领取过了"),
    ROW(Pf_id_not_match, "平台编号不匹配"),
    ROW(LoginSvr_not_match, "登录服务器不匹配"),
    ROW(GameInfo_set_fail, "游戏信息设置失败"),
    ROW(Name_format_err, "名称格式错误"),
    ROW(Create_Player_failed, "创建角色失败"),
    ROW(Email_try_send_please_check, "邮件已尝试发送，请查收"),
    ROW(Login_queue_full, "登录队列已满，请稍后再试"),
    ROW(Phone_not_verify, "手机号尚未验证"),
    ROW(Email_not_verify, "邮箱尚未验证"),
    ROW(Email_unreachable, "邮件无法送达该邮箱"),
    ROW(Email_format_err, "邮箱格式错误"),
    ROW(Account_not_found, "未找到该账号"),
    ROW(Record_bind_max, "存档绑定数量已达上限"),
    ROW(Change_times_max, "修改次数已达上限"),
    ROW(Account_none, "账号不存在"),
    ROW(BindInfo_had_been_bound, "绑定信息已被其他账号绑定"),
    ROW(Net_err_try_again, "网络异常，请稍后尝试"),
    ROW(SMS_unreachable, "发送验证码过于频繁，请稍后尝试"),
    ROW(Closed_by_gm, "已被管理员关闭"),
    ROW(Phone_format_err, "手机号格式错误"),
    ROW(NRIC_not_match, ""),
    ROW(ThirdParty_err, ""),
    ROW(Owned, ""),
    ROW(remoteCloudSaveDataBroke, "云端存档已损坏"),
    ROW(Banned, "操作频繁，请稍后再试"),
    ROW(Offline, "服务器异常，请稍后重新登录"),
    ROW(ChangeLoginSvrTooMuch, ""),
    ROW(UnExpectedException, ""),
    ROW(DataHashChanged, "存档完整性校验异常，请稍后重试"),
};
#undef ROW

// Any 16-bit number is a valid value of the enum, so a code can arrive that has no row, such as
// 77; that gives null, which callers must check. The search compares codes, so the order of the
// rows does not matter. The pointer leads into the constant table and stays valid.
const Row* RowOf(LegacyErrCode code) {
  const auto* row = std::ranges::find(kErr2Message, code, &Row::Code);
  return row != std::end(kErr2Message) ? row : nullptr;
}

}  // namespace

std::string ErrCodeLocalize::GetName(LegacyErrCode errCode) {
  const Row* row = RowOf(errCode);
  return row ? std::string(row->Name) : std::to_string(static_cast<int>(errCode));
}

std::string ErrCodeLocalize::GetMessage(LegacyErrCode errCode) {
  const Row* row = RowOf(errCode);
  // A missing row and an empty message take the same way out: 152 gives "Owned" and 77 gives "77".
  return row && !row->Message.empty() ? std::string(row->Message) : GetName(errCode);
}

}  // namespace quillmoor::accounts
