/*
 * Keeps the translated terms of all languages in one guarded table, filled from the JSON files in
 * a resource folder, and announces changes of the current language. Names given by callers go
 * through Resolve, so spelling variants reach the same entry. The table and the event are shared
 * by the whole app.
 */
#include "quillmoor/accounts/sdk/localization/translations.h"

#include <map>

#include "quillmoor/platform/base/app_static.h"
#include "quillmoor/platform/base/error.h"
#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/base/mutex.h"
#include "quillmoor/platform/base/text.h"
#include "quillmoor/platform/engine/device.h"
#include "quillmoor/platform/engine/resources.h"
#include "quillmoor/platform/json/value.h"

namespace quillmoor::accounts {
namespace {

constexpr std::string_view kFolder = "Terms";

class TermTable {
 public:
  TermTable() {
    // Files come before the current language, because Resolve can only match names that the table
    // already has.
    for (const auto& path : Resources::List(kFolder)) AddFile(path);
    Current = Resolve(NameOf(Device::Facts().Language));
  }

  void Set(std::string_view term, std::string_view language, std::string text) {
    // The first term of a language creates its entry, which makes Has true for it. A term set
    // twice keeps the later text.
    _languages[std::string(language)].insert_or_assign(std::string(term), std::move(text));
  }

  std::string Get(std::string_view term, std::string_view language) const {
    const auto texts = _languages.find(language);
    if (texts == _languages.end()) return {};
    const auto text = texts->second.find(term);
    return text != texts->second.end() ? text->second : std::string();
  }

  bool Has(std::string_view language) const { return _languages.contains(language); }

  // The table's name for the language, or else the name as given.
  std::string Resolve(std::string_view language) const {
    if (language == NameOf(SystemLanguage::ChineseSimplified)) return "Chinese";
    // The full name is tried against every language before the shortened one, so an entry with
    // brackets in its name wins over the plain one. "english (Canada)" is looked for as it stands,
    // then as "english", which matches "English". Without a bracket both tries use the whole name.
    for (const auto wanted : {language, Trim(language.substr(0, language.find('(')))}) {
      for (const auto& [name, texts] : _languages) {
        if (EqualsIgnoreCase(name, wanted)) return name;
      }
    }
    return std::string(language);
  }

  std::string Current;

 private:
  using Texts = std::map<std::string, std::string, std::less<>>;

  void AddFile(const std::string& path) {
    try {
      // A file that cannot be read counts as an empty object and adds nothing.
      const auto file = json::Parse(Resources::Read(path).value_or("{}"));
      for (const auto& [term, texts] : file.AsObject()) {
        for (const auto& [language, text] : texts.AsObject()) Set(term, language, text.AsString());
      }
    } catch (const Error& error) {
      // Only this file is given up: terms stored before the error stay, and the constructor goes
      // on with the next file.
      LogError("Cannot read the terms in {}: {}", path, error.what());
    }
  }

  // The built-in texts are Chinese, so that language is there even without a file.
  std::map<std::string, Texts, std::less<>> _languages{{"Chinese", {}}};
};

AppStatic<Guarded<TermTable>> table;
AppStatic<Event<>> localize;

}  // namespace

std::string Translations::CurrentLanguage() {
  return table->With([](const TermTable& terms) { return terms.Current; });
}

void Translations::SetCurrentLanguage(std::string_view language) {
  const bool changed = table->With([&](TermTable& terms) {
    const auto resolved = terms.Resolve(language);
    // The exchange returns the previous language, so setting the same one again, even in another
    // spelling, reports no change.
    return std::exchange(terms.Current, resolved) != resolved;
  });
  // Raised after the table is released, since handlers such as a label's Refresh call Translate,
  // which needs the table again.
  if (changed) localize->Raise();
}

bool Translations::HasLanguage(std::string_view language) {
  return table->With([&](const TermTable& terms) { return terms.Has(terms.Resolve(language)); });
}

std::string Translations::Translate(std::string_view term, std::string_view language) {
  return table->With([&](const TermTable& terms) {
    // Current was resolved when it was set, so only a language given by the caller needs
    // resolving.
    return language.empty() ? terms.Get(term, terms.Current) : terms.Get(term, terms.Resolve(language));
  });
}

void Translations::SetTranslation(std::string_view term, std::string_view language, std::string text) {
  table->With([&](TermTable& terms) { terms.Set(term, terms.Resolve(language), std::move(text)); });
}

Event<>& Translations::OnLocalize() {
  return *localize;
}

}  // namespace quillmoor::accounts
