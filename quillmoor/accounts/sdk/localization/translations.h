#pragma once

#include <string>
#include <string_view>

#include "quillmoor/platform/base/event.h"

namespace quillmoor::accounts {

// The term table and the language that the game is shown in. The table is every file in content/Terms, read at first
// use; each maps terms to their texts by language, and a later file adds to an earlier one:
//
//   { "cloudsave/login": { "Chinese": "登录", "English": "Log in" } }
//
// A term whose callers bring a built-in Chinese text needs no Chinese entry. Any thread may look things up; only the
// main thread may change them.
class Translations {
 public:
  // The device's language until another is set.
  static std::string CurrentLanguage();

  // Takes the table's own name for the language when it has one.
  static void SetCurrentLanguage(std::string_view language);

  // Ignores letter case, and a region as in "English (Canada)".
  static bool HasLanguage(std::string_view language);

  // Empty when the table has no such text. Without a language the current one applies.
  static std::string Translate(std::string_view term, std::string_view language = {});

  // Adds or replaces one text for this run of the app.
  static void SetTranslation(std::string_view term, std::string_view language, std::string text);

  // Raised after a change of language: texts on the screen must be looked up again.
  static Event<>& OnLocalize();
};

}  // namespace quillmoor::accounts
