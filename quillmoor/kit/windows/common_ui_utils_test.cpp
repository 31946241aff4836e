/*
 * Drives the shared canvas, the pop-ups and the spinner through the engine fixture, stepping
 * frames because destroyed objects go only at a frame's end. Weak references show whether an
 * object is still there without keeping it, and strings collect the actions that ran.
 */
#include "quillmoor/kit/windows/common_ui_utils.h"

#include <gtest/gtest.h>

#include "host/desktop/screen.h"
#include "quillmoor/platform/engine/app.h"
#include "testing/platform/engine_fixture.h"
#include "testing/platform/widgets.h"

namespace quillmoor::kit {
namespace {

using namespace test;

class CommonUIUtilsTest : public EngineFixture {
 protected:
  CommonUIUtilsTest() { host::UseDesktopFonts(); }
};

TEST_F(CommonUIUtilsTest, TheCanvasTakesItsOrderOnceAndOutlivesScenes) {
  const Weak first = &CommonUIUtils::GetSDKCanvas();
  CommonUIUtils::SetCanvasSortingOrder(100);
  Scene::Load();
  Step();
  EXPECT_EQ(&CommonUIUtils::GetSDKCanvas(), first.Get());
  // The order set above came after this canvas was made, so it shows only on the replacement
  // below.
  EXPECT_EQ(first->SortingOrder, 32767);

  first->Object().DestroyNow();
  EXPECT_EQ(CommonUIUtils::GetSDKCanvas().SortingOrder, 100);
  Restart();
  // The first canvas was destroyed directly, which logs nothing; the line comes from the second
  // one, alive at the quit.
  EXPECT_EQ(Log.Count("Application is quitting - Destroying SDKUIManager"), 1);
}

TEST_F(CommonUIUtilsTest, BackClosesAPopUpAsItsButtonWithoutAnActionWouldAndRunsNoAction) {
  std::string answers;
  const QMPopWindowView::Callback acts = [&] { answers += "acted"; };
  struct Case {
    const char* Name;
    bool HasTwoButtons;
    QMPopWindowView::Callback Confirm, Cancel;
    bool Closes;
  };
  // Back closes a window when at least one visible button has no action. "update" stays open
  // although its cancel action is null, because that button is hidden.
  const Case cases[] = {
      {"retry or quit", true, acts, App::Quit, false}, {"keep or withdraw", true, nullptr, acts, true},
      {"send or not", true, acts, nullptr, true},      {"update", false, acts, nullptr, false},
      {"notice", false, nullptr, nullptr, true},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.Name);
    auto& window = each.HasTwoButtons ? CommonUIUtils::ShowWindowTwoButton("撤回同意", "确定吗？", "取消", "撤回并退出",
                                                                           each.Confirm, each.Cancel)
                                      : CommonUIUtils::ShowWindowOneButton("警告", "请更新", "更新", each.Confirm);
    EXPECT_EQ(BackCloses(window.Object()), each.Closes);
  }
  // Even the windows that closed had an action on their other button, and it must not have run.
  EXPECT_EQ(answers, "");
  EXPECT_FALSE(App::QuitRequested());
}

TEST_F(CommonUIUtilsTest, TheNewestPopUpIsOnTopAndRunsOneActionOnce) {
  std::string answers;
  const Weak question = &CommonUIUtils::ShowWindowTwoButton(
                             "错误", "证书校验失败，请检查设备的系统时间是否正确，错误码：15", "重试", "退出",
                             [&] { answers += "retry"; }, [&] { answers += "exit"; })
                             .Object();
  Step();
  SaveScreenshot("pop_two_buttons");
  const Weak notice = &CommonUIUtils::ShowWindowOneButton("Cảnh báo", "Lỗi mạng!", "Thoát", nullptr).Object();
  Step();
  SaveScreenshot("pop_one_button");
  // The notice lies over the question and blocks its buttons until it is gone.
  EXPECT_FALSE(IsReachable(*question, "content/cancelButton"));
  EXPECT_FALSE(IsShown(*notice, "content/cancelButton"));
  const auto& confirm = ui::RectOf(ui::Child(*notice, "content/confirmButton"));
  // With the cancel button hidden, the remaining button is moved to this offset, which puts it at
  // the centre checked next.
  EXPECT_EQ(confirm.AnchoredPosition.x, -135);
  EXPECT_EQ(confirm.WorldRect().Center().x, 640);
  Click(*notice, "content/confirmButton");
  Step();
  EXPECT_FALSE(notice);

  EXPECT_EQ(TextOf(*question, "content/cancelButton"), "退出");
  // Both clicks fall in one frame. The first empties both actions, so the second finds nothing and
  // "retry" is never added.
  Click(*question, "content/cancelButton");
  Click(*question, "content/confirmButton");
  Step();
  EXPECT_EQ(answers, "exit");
  EXPECT_FALSE(question);
}

TEST_F(CommonUIUtilsTest, TheSpinnerIsReusedUntilItIsClosed) {
  const Weak spinner = &LoadingManager::Instance().Show().Object();
  EXPECT_EQ(spinner->Parent(), &CommonUIUtils::GetSDKCanvas().Object());
  Step();
  SaveScreenshot("spinner");
  // Hide only deactivates the object, so Instance still returns the same spinner.
  EXPECT_FALSE(LoadingManager::Instance().Hide().Object().ActiveSelf());

  SceneObject& panel = SceneObject::Create("Panel");
  LoadingManager::Instance().Show(&panel).Close();
  EXPECT_EQ(spinner->Parent(), &panel);
  // The closed spinner still exists under the panel until the next step, but Instance has already
  // moved on to a new one.
  EXPECT_NE(&LoadingManager::Instance().Object(), spinner.Get());
  Step();
  EXPECT_FALSE(spinner);
}

}  // namespace
}  // namespace quillmoor::kit
