#pragma once

#include <string_view>

#include "quillmoor/platform/base/enum_names.h"

namespace quillmoor::services {

BOOST_DEFINE_ENUM_CLASS(ClientLanguage, English, Chinese, ChineseSimplified, ChineseTraditional, Japanese, Russian,
                        Korean, Spanish, Portuguese, French, German, Indonesian, Polish, FarsiIran, ArabicEgypt,
                        Vietnamese, Thai)

class LanguageIdTransformer {
 public:
  // A culture's name, such as "zh-Hans"; empty for a number that is no language. Any thread may call it.
  static constexpr std::string_view ClientLanguageToLanguageId(ClientLanguage language) {
    constexpr std::string_view kIds[] = {"en", "zh-Hans", "zh-Hans", "zh-Hant", "ja",    "ru",    "ko", "es", "pt",
                                         "fr", "de",      "id",      "pl",      "fa-IR", "ar-EG", "vi", "th"};
    const auto index = static_cast<std::size_t>(language);
    return index < std::size(kIds) ? kIds[index] : "";
  }
};

}  // namespace quillmoor::services
