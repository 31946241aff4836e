#pragma once

#include <string>

#include "quillmoor/platform/base/event.h"
#include "quillmoor/platform/ui/label.h"

namespace quillmoor::accounts {

// Keeps the first label at or below its object translated. In a language that lacks the term the label shows the text
// it came with. Main thread only. In a template: `title .title "登录" LocalizedLabel term=cloudsave/login`.
class LocalizedLabel final : public ui::Widget {
 public:
  // Lets templates name this class.
  static void Register();

  // Makes the label follow the term from now on.
  static void Attach(ui::Label& label, std::string term);

  const std::string& Term() const { return _term; }
  void SetTerm(std::string term);

  void Expose(ui::Properties& properties) override;

 protected:
  void OnEnable() override;
  void OnDisable() override { _languageChanges.Reset(); }

 private:
  void Refresh();

  std::string _term;
  // The label's own text, kept while a translation covers it.
  std::optional<std::string> _untranslated;
  Subscription _languageChanges;
};

}  // namespace quillmoor::accounts
