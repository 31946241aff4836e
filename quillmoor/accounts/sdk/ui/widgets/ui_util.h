#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "quillmoor/accounts/sdk/ui/widgets/window_dialog.h"
#include "quillmoor/platform/ui/input_field.h"
#include "quillmoor/platform/ui/window_template.h"

// The built-in windows behind the hooks of CommonUiUtil, and what the account views do to their widgets. Main thread
// only.

namespace quillmoor::accounts {

// Destroys its object `d_time` seconds of game time after it starts; never, when that is negative.
class AccountServiceAutoDestroy final : public ui::Widget, public ui::BackHandler {
 public:
  float d_time = 1;

  // The loading window keeps the Back key from the windows below it while it shows.
  bool OnBack() override { return true; }

  // Schedules the destruction, unless it is scheduled already.
  void OnTaken();
  void CancelDestroy() { _dueAt.reset(); }

  void Expose(ui::Properties& properties) override;

 protected:
  void OnStart() override { OnTaken(); }
  void OnUpdate() override;

 private:
  std::optional<double> _dueAt;
};

class UiUtil {
 public:
  static constexpr std::string_view uiLoadingPath = "AccountSdkPrefabs/ui_loading";

  // A parent has one loading window at most: showing it again restarts its timer. Without a parent neither does
  // anything.
  static void ShowLoadingWindow(SceneObject* parent, float destroyTime);
  static void HideLoadingWindow(SceneObject* parent);

  static UIWindowDialog& ShowDialogWindow(SceneObject* parent, std::string_view title, std::string_view content,
                                          UiCallback onConfirm, UiCallback onCancel, DialogOption hideConfirmOrCancel);
  static UIWindowDialog& ShowDialogWindow(SceneObject* parent, std::string_view title, std::string_view content,
                                          DialogButton onConfirm, DialogButton onCancel);

  static void SetInputFieldInvisible(ui::InputField& inputField);
  static void SetInputFieldVisible(ui::InputField& inputField);

  // Sets the field's text to the first `length` UTF-16 units of `data`.
  static void LimitInputFieldLength(ui::InputField& inputField, std::string_view data, std::uint8_t length);

  // Sets the first label at or below the button, if there is one.
  static void SetCaption(ui::Button& button, std::string text);

  template <class T>
  static T& GetOrAddComponent(SceneObject& transform) {
    return transform.GetOrAddComponent<T>();
  }

  // Builds a template that may name the components of this folder. The path is one for ResourcesHelper.
  static SceneObject& Instantiate(const ui::WindowTemplate& windowTemplate, SceneObject* parent);
  static SceneObject& Instantiate(std::string_view path, SceneObject* parent);
};

}  // namespace quillmoor::accounts
