/*
 * Pairs translation keys with Chinese fallback texts, so that account flows use the same wording
 * for common prompts and errors. Passing one to Localized gives the translation in the current
 * language or, failing that, the text written here.
 */
#pragma once

#include "quillmoor/accounts/sdk/localization/localization.h"

// The texts that several account flows share. A key can have another built-in text elsewhere.

namespace quillmoor::accounts::phrases {

inline constexpr Phrase kWarning{"cloudsave/I_mul_tip6", "警告"};
inline constexpr Phrase kConfirm{"cloudsave/confirm", "确定"};
inline constexpr Phrase kCancel{"cloudsave/cancel", "取消"};
inline constexpr Phrase kLoginFailed{"cloudsave/login_error", "登录失败"};
inline constexpr Phrase kLoginTypeNotOffered{"cloudsave/config_not_support_loginType", "暂时不支持此账号类型进行登录"};
inline constexpr Phrase kConfirmLogout{"cloudsave/confirm_logout", "确定退出登录？"};
inline constexpr Phrase kLogoutSuccess{"cloudsave/logout_success", "退出登录成功"};
inline constexpr Phrase kNotLoggedIn{"cloudsave/not_login", "您尚未登录，请先登录"};
// The key is matched letter for letter, so its spelling has to stay the same as in the term files.
inline constexpr Phrase kNotRegistered{"cloudsave/not_fount_account", "该账号未注册，请注册后重新登录"};
inline constexpr Phrase kWrongPassword{"cloudsave/password_err", "账号或密码错误"};
inline constexpr Phrase kWrongCode{"cloudsave/verify_sms_fail_retry", "验证码错误，请重新获取验证码"};
inline constexpr Phrase kPasswordHasBlank{"cloudsave/password_cannot_contain_blank",
                                          "密码格式错误，请确保密码中不含空格"};
// The limit of 32 is part of the text, so changing it means changing this phrase and its
// translations too.
inline constexpr Phrase kPasswordTooLong{"cloudsave/pass_long", "密码长度过长，不能超过32位"};
inline constexpr Phrase kSamePhone{"cloudsave/change_phonenumber_different", "请修改不同的手机号"};
inline constexpr Phrase kEmailSent{"cloudsave/email_sent", "已发送邮件到绑定的邮箱，请在邮箱中确认修改操作"};

}  // namespace quillmoor::accounts::phrases
