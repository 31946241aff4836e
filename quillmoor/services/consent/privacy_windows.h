#pragma once

#include <functional>
#include <optional>
#include <string>

#include "quillmoor/platform/async/task.h"
#include "quillmoor/platform/json/value.h"
#include "quillmoor/platform/ui/input.h"
#include "quillmoor/services/consent/hyperlink_text.h"

// The consent step's windows. Each exists at most once, is made hidden, and is filled from the manager's document when
// it is first shown. Main thread only.

namespace quillmoor::services {

class PrivacyWindow : public ui::Widget {
 public:
  // Moves the window under `parent` when there is one.
  void Show(SceneObject* parent, int sortingOrder, std::function<void()> onClose);

  // Closed for good, though its object lasts until the end of the frame.
  bool IsDismissed() const { return _isDismissed; }

 protected:
  void Dismiss();
  void RunCloseAction() const;

 private:
  std::function<void()> _onClose;
  bool _isDismissed = false;
};

// The consent text with its links. It offers to agree or exit or, once consent is given, to cancel or withdraw. The
// Back key cancels once consent is given, and does nothing before: the question must be answered
// (`ui::BackOnQuestion`).
class PrivacyPopWindow final : public PrivacyWindow, public ui::BackHandler {
 public:
  // Null, after an error line, when the build lacks the template.
  static PrivacyPopWindow* Instance();

  void SetHyperLinkColor(float red, float green, float blue, float alpha);
  bool OnBack() override;

  // The page, fetched with the agreement client's HTTP client. Absent on any status but 200 and on any failure.
  static Task<std::optional<std::string>> GetHTMLString(std::string url);

 protected:
  void OnCreate() override;
  void OnStart() override;

 private:
  void Agree();
  void Refuse();
  void Cancel();
  void Withdraw();

  Weak<QuillmoorHyperlinkText> _contentText;
  json::Value _modalConfig;
};

// Lists the agreements: one entry for all that are authorised, and one for each of the others. The Back key closes it.
class PrivacySumWindow final : public PrivacyWindow, public ui::BackHandler {
 public:
  // Null, after an error line, when the build lacks the template.
  static PrivacySumWindow* Instance();
  bool OnBack() override;

 protected:
  void OnCreate() override;
  void OnStart() override;

 private:
  Weak<SceneObject> _firstEntry;
};

}  // namespace quillmoor::services
