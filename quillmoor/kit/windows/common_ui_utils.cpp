/*
 * Opens pop-ups and the loading spinner from prefabs under one shared canvas, which is created on
 * demand. A pop-up is wired in OnCreate, filled by Init and laid out in OnStart, in that order; a
 * click then closes it and runs the chosen action. The canvas and the spinner are held weakly, so
 * either is made anew once its object has been destroyed.
 */
#include "quillmoor/kit/windows/common_ui_utils.h"

#include "quillmoor/platform/base/app_static.h"
#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/ui/window_template.h"

namespace quillmoor::kit {
namespace {

constexpr float kSingleOptionX = -135;

struct SharedWindows {
  Weak<ui::Canvas> SDKCanvas;
  int CanvasSortingOrder = 32767;
  Weak<LoadingManager> Spinner;
};
AppStatic<SharedWindows> shared;

template <class View>
View& OpenOnSdkCanvas(std::string_view path) {
  return ui::Instantiate(path, &CommonUIUtils::GetSDKCanvas().Object()).AddComponent<View>();
}

QMPopWindowView& OpenPopWindow() {
  return OpenOnSdkCanvas<QMPopWindowView>("Prefabs/QM_PopWindow");
}

}  // namespace

void QMPopWindowView::Init(std::string title, std::string content, std::string confirmText, std::string cancelText,
                           PopWindowType type, Callback onConfirm, Callback onCancel) {
  // The setters write through the labels and buttons that OnCreate finds, so OnCreate must have
  // run by now.
  SetTitle(std::move(title));
  SetContent(std::move(content));
  SetButton(std::move(confirmText), std::move(cancelText));
  _onConfirmClick = std::move(onConfirm);
  _onCancelClick = std::move(onCancel);
  _type = type;
}

void QMPopWindowView::SetButton(std::string confirmText, std::string cancelText) {
  ui::Find<ui::Label>(_confirmButton->Object(), "Text").SetText(std::move(confirmText));
  ui::Find<ui::Label>(_cancelButton->Object(), "Text").SetText(std::move(cancelText));
}

// The object stays until the end of the frame, and a second click before then must find nothing to run.
void QMPopWindowView::Close() {
  _onConfirmClick = _onCancelClick = nullptr;
  Object().Destroy();
}

bool QMPopWindowView::OnBack() {
  // A one-button window has no cancel action either, so its hidden button must be reported as not
  // shown. Otherwise Back would close a window whose single button acts.
  return ui::BackOnQuestion({{.Shown = true, .OnlyCloses = !_onConfirmClick},
                             {.Shown = _type == PopWindowType::DoubleOption, .OnlyCloses = !_onCancelClick}},
                            [this] { Close(); });
}

void QMPopWindowView::OnCreate() {
  _titleText = &ui::Find<ui::Label>(Object(), "title");
  _content = &ui::Find<ui::Label>(Object(), "content/Text");
  _confirmButton = &ui::Find<ui::Button>(Object(), "content/confirmButton");
  _cancelButton = &ui::Find<ui::Button>(Object(), "content/cancelButton");
  // The action is read at the click and not here, as Init sets it only later.
  _confirmButton->OnClick.Add([self = Weak(this)] { self->Answer(self->_onConfirmClick); });
  _cancelButton->OnClick.Add([self = Weak(this)] { self->Answer(self->_onCancelClick); });
}

// The layout waits until here because OnCreate runs before Init has stored the type.
void QMPopWindowView::OnStart() {
  if (_type != PopWindowType::SingleOption) return;
  _cancelButton->Object().SetActive(false);
  _confirmButton->Transform().AnchoredPosition.x = kSingleOptionX;
}

// The action is taken by value because Close empties both members, and a reference to one of them
// would be empty by the time it runs. Closing first also means that an action that throws leaves
// no open window behind.
void QMPopWindowView::Answer(Callback action) {
  Close();
  if (action) action();
}

void SDKUIManager::OnQuit() {
  LogInfo("Application is quitting - Destroying SDKUIManager");
  Object().Destroy();
}

void CommonUIUtils::SetCanvasSortingOrder(int order) {
  shared->CanvasSortingOrder = order;
}

ui::Canvas& CommonUIUtils::GetSDKCanvas() {
  if (!shared->SDKCanvas) {
    SceneObject& object = ui::Instantiate("Prefabs/SDKCanvas");
    // This component keeps the canvas when scenes change and destroys it when the app quits.
    object.AddComponent<SDKUIManager>();
    shared->SDKCanvas = &ui::Find<ui::Canvas>(object, ".");
    shared->SDKCanvas->SortingOrder = shared->CanvasSortingOrder;
  }
  return *shared->SDKCanvas;
}

QMPopWindowView& CommonUIUtils::ShowWindowOneButton(std::string title, std::string content, std::string confirmText,
                                                    QMPopWindowView::Callback cb) {
  QMPopWindowView& view = OpenPopWindow();
  // The empty cancel text is still written to the label, whose button OnStart then hides.
  view.Init(std::move(title), std::move(content), std::move(confirmText), "", PopWindowType::SingleOption,
            std::move(cb), nullptr);
  return view;
}

QMPopWindowView& CommonUIUtils::ShowWindowTwoButton(std::string title, std::string content, std::string confirmText,
                                                    std::string cancelText, QMPopWindowView::Callback confirmcb,
                                                    QMPopWindowView::Callback cancelcb) {
  QMPopWindowView& view = OpenPopWindow();
  view.Init(std::move(title), std::move(content), std::move(confirmText), std::move(cancelText),
            PopWindowType::DoubleOption, std::move(confirmcb), std::move(cancelcb));
  return view;
}

LoadingManager& LoadingManager::Instance() {
  if (!shared->Spinner) shared->Spinner = &OpenOnSdkCanvas<LoadingManager>("Prefabs/LoadingSpinner");
  return *shared->Spinner;
}

LoadingManager& LoadingManager::Show(SceneObject* parent) {
  // Without a parent the spinner stays where it is, so one that was moved earlier does not return
  // to the canvas by itself.
  if (parent) Object().SetParent(parent);
  Object().SetActive(true);
  return *this;
}

LoadingManager& LoadingManager::Hide() {
  Object().SetActive(false);
  return *this;
}

void LoadingManager::Close() {
  // The object lives on until the end of the frame, so it is forgotten first and an Instance call
  // in the same frame makes a new spinner. The comparison keeps a late Close on an old spinner
  // from dropping its successor.
  if (shared->Spinner.Get() == this) shared->Spinner = {};
  Object().Destroy();
}

}  // namespace quillmoor::kit
