#include "host/android/privacy_side.h"

#include "quillmoor/platform/json/value.h"

namespace quillmoor::host {

std::string SampleConsentDocument(std::string_view siteUrl) {
  const auto agreement = [&](const char* name, const char* page, bool isAuthorized) {
    return json::Object{{"name", name}, {"url", std::string(siteUrl) + page}, {"isAuthorized", isAuthorized}};
  };
  const json::Array agreements{agreement("《用户协议》", "/terms", true), agreement("《隐私政策》", "/privacy", true),
                               agreement("《第三方信息共享清单》", "/sharing", false)};
  const json::Object modalConfig{
      {"modalVisible", true},
      {"title", "个人信息保护指引"},
      {"text",
       "欢迎来到游戏！开始之前，请阅读《用户协议》和《隐私政策》，了解我们如何收集、使用和保护你的个人信息。\n\n"
       "为了提供登录、存档和防沉迷服务，我们需要使用你的设备标识与网络状态。与合作方共享的信息见"
       "《第三方信息共享清单》。\n\n你可以随时在设置中查看这些协议，或撤回你的同意。"},
      {"agreeButton", "同意并继续"},
      {"exitButton", "不同意并退出"},
      {"cancelButton", "取消"},
      {"disagreeButton", "撤回同意"},
      {"warningTitle", "撤回同意"},
      {"warningDesc", "撤回后将无法继续游戏，确定要撤回吗？"},
      {"resetAndExitButton", "撤回并退出"},
  };
  return json::Value(json::Object{{"id", "1"}, {"agreements", agreements}, {"modalConfig", modalConfig}}).ToString();
}

void InstallPrivacySide(JavaSide& java, std::string document, std::function<void()> showWindow) {
  java.Activity().Returns("callGetProtocolsJson", std::move(document));
  java.Activity().On("callShowPrivacy", [showWindow = std::move(showWindow)](const JavaArgs&) {
    if (showWindow) showWindow();
    return JavaValue();
  });
}

}  // namespace quillmoor::host
