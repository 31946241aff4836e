/*
 * A fixed table holds the dialogs' texts in three languages, and a look-up picks the row by id and
 * the column by the device's language. The object has no state and asks for the language at each
 * look-up, so one constant instance serves all callers.
 */
#include "quillmoor/services/consent/localize_manager.h"

#include <algorithm>

#include "quillmoor/platform/base/log.h"
#include "quillmoor/services/core/culture.h"

namespace quillmoor::services {
namespace {

using enum LocalizeManager::TextId;

struct TextNode {
  int Id;
  std::string_view zh;
  std::string_view en;
  std::string_view vi;
};

// Rows are found by id, so their order is free, but the first of two equal ids would hide the
// second. An id added to TextId needs a row here, or its look-up logs an error and gives an empty
// text.
constexpr TextNode kTexts[] = {
    {kNetworkError, "网络错误！", "Network Error！", "Lỗi mạng!"},
    {kBack, "返回", "Back", "Trở về"},
    {kWarning, "警告", "Warning", "Cảnh báo"},
    {kExit, "退出", "Exit", "Thoát"},
    {kError, "错误", "Error", "Lỗi"},
    {kRetry, "重试", "Retry", "Thử lại"},
    {kParseFailed, "隐私配置解析错误，错误码：",
     "The privacy configuration resolution failed,Error Code:", "Lỗi giải mã cấu hình riêng tư, Mã Lỗi:"},
    {kGameConfigFailed, "游戏配置解析错误", "The game configuration resolution failed",
     "Lỗi giải mã cấu hình trò chơi"},
    {kTimedOut, "获取隐私数据超时，错误码：",
     "Get privacy configuration timeout,Error Code:", "Quá thời gian khi lấy cấu hình riêng tư, Mã Lỗi:"},
    {kApiFailed, "隐私数据接口异常，错误码：",
     "The privacy api exception,Error Code:", "Lỗi ngoại lệ API dữ liệu riêng tư, Mã Lỗi:"},
    {kApiUnknownError, "隐私数据接口未知错误，错误码：",
     "The privacy api unknown error,Error Code:", "Lỗi không xác định từ API dữ liệu riêng tư, Mã Lỗi:"},
    {kCertificateRejected, "证书校验失败，请检查设备的系统时间是否正确，错误码：",
     "Certificate verification failed, please check if the device's system time is accurate.Error Code:",
     "Xác minh chứng chỉ thất bại, vui lòng kiểm tra xem thời gian hệ thống của thiết bị có chính xác không. Mã Lỗi:"},
};

}  // namespace

const LocalizeManager& LocalizeManager::Instance() {
  static constexpr LocalizeManager kInstance;
  return kInstance;
}

std::string LocalizeManager::GetLocalTextById(int id) const {
  const auto* node = std::ranges::find(kTexts, id, &TextNode::Id);
  // The end pointer must not be read, so an unknown id returns before the language is considered.
  if (node == std::end(kTexts)) {
    LogError("字体ID{}不存在！", id);
    return {};
  }
  const auto language = GetLanguage();
  if (language == "zh") return std::string(node->zh);
  if (language == "vi") return std::string(node->vi);
  // With the device set to "fr", this logs the missing version and the English text follows. "en"
  // reaches the same return without a log line.
  if (language != "en") LogInfo("字体 ID:{}language:{}版本不存在！已使用默认语言{}", id, language, "en");
  return std::string(node->en);
}

std::string LocalizeManager::GetLanguage() const {
  return Culture::OfDevice().Language;
}

std::string LocalizeManager::GetLocalArea() const {
  return Culture::OfDevice().Region;
}

}  // namespace quillmoor::services
