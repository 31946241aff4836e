/*
 * Checks the desktop screen at three levels: the pixels of canvases drawn off screen, the
 * arithmetic of PlaceWindow, and a whole DesktopWindow on SDL's dummy video driver. The window
 * test goes through SDL's own event queue, so it covers the path from an event to the widget, the
 * OnBack callback and the app's quit request.
 */
#include "host/desktop/screen.h"

#include <algorithm>

#include <SDL.h>
#include <gtest/gtest.h>

#include "quillmoor/platform/ui/input_field.h"
#include "quillmoor/platform/ui/window_template.h"
#include "testing/platform/engine_fixture.h"
#include "testing/platform/widgets.h"

namespace quillmoor::host {
namespace {

class ScreenTest : public test::EngineFixture {
 protected:
  ScreenTest() { UseDesktopFonts(); }

  static SceneObject& Open(std::string_view text) { return ui::Instantiate(ui::ParseTemplate(text)); }
};

TEST_F(ScreenTest, DrawsInOrderWithClippingAndFading) {
  Screen::SetSize(100, 100);
  Open(R"(
Screen Canvas Image color=#000000
  Frame at=bottom-left size=50,50 Clip
    Red at=bottom-left size=100,100 Image sprite=rounded color=#ff0000
  Faded at=top-right size=20,20 CanvasGroup alpha=0.5 Image)");
  const Bitmap screen = RenderScreen();
  // The clipping frame covers pixels 0 to 49 each way, so (49, 49) is the last red one and (50,
  // 49) shows the black canvas, although the red image is 100 wide. At (0, 0) the rounded corner
  // leaves the black visible.
  EXPECT_EQ(screen.At(49, 49), (Pixel{255, 0, 0, 255}));
  EXPECT_EQ(screen.At(50, 49), (Pixel{0, 0, 0, 255}));
  EXPECT_EQ(screen.At(0, 0), (Pixel{0, 0, 0, 255}));
  // White at half opacity over black gives 127.5, hence the tolerance of one.
  EXPECT_NEAR(screen.At(90, 90).G, 128, 1);
  EXPECT_THROW(SavePng(screen, "/nowhere/screen.png"), Error);
}

// The second text is a character that no face has, which every face draws as the same empty box.
TEST_F(ScreenTest, HasAGlyphOfItsOwnForChineseVietnameseAndEmoji) {
  Screen::SetSize(40, 40);
  auto& label = ui::Find<ui::Label>(Open("Screen Canvas Label fontSize=24 align=MiddleCenter"), ".");
  std::vector<Bitmap> seen;
  for (const char* text : {"", "\xF4\x8F\xBF\xBD", "霁", "岚", "ệ", "ế", "ư", "<b>ư</b>", "😀", "🎁", "♞"}) {
    label.SetText(text);
    const Bitmap screen = RenderScreen();
    // Each picture must differ from all the earlier ones. A text that draws nothing would equal
    // the first, and one without a glyph the second; the bold letter must also differ from the
    // plain one before it.
    EXPECT_EQ(std::ranges::count(seen, screen), 0) << text;
    seen.push_back(screen);
  }
}

TEST(WindowPlace, AnUprightScreenFitsTheDisplayWithItsBarInView) {
  const WindowPlace wide{{0, 0}, {1280, 800}};
  const WindowPlace full{{0, 0}, {1920, 1080}};
  EXPECT_EQ(PlaceWindow({720, 1280}, wide), (WindowPlace{{415, 0}, {450, 800}}));
  // 1080 / 1280 is 0.84375, which makes the width 607.5; it is cut to 607, and half of the
  // remaining 1313 is cut to 656.
  EXPECT_EQ(PlaceWindow({720, 1280}, full), (WindowPlace{{656, 0}, {607, 1080}}));
  EXPECT_EQ(PlaceWindow({1280, 720}, wide), (WindowPlace{{0, 40}, {1280, 720}}));
  // The usable area's own corner is added: (1280 - 433) / 2 is 423, and 100 more gives 523.
  EXPECT_EQ(PlaceWindow({720, 1280}, {{100, 30}, {1280, 770}}), (WindowPlace{{523, 30}, {433, 770}}));
}

TEST_F(ScreenTest, AWindowFeedsTheMouseAndTheKeyboardToTheTheme) {
  // Needs no real display. The hint has to come before the window, whose construction starts SDL's
  // video, and the override priority makes it win over the environment.
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
  DesktopWindow window(*Running, "Test");
  int backs = 0;
  window.OnBack = [&] { ++backs; };
  auto& screen = Open(R"(
Screen .canvas
  Form .dialog .modal
    title .title "账号登录 Đăng nhập"
    close .close
    tabs .buttons
      phone .tab "手机号"
      mail .tab "邮箱"
    name .field "请输入手机号"
    secret .password text=secret
    choice .dropdown options="+86 13800138000;player@example.com"
    terms .toggle isOn=true "我已阅读并同意<color=#3b6fe0>《隐私政策》</color>"
    more .scroll size=0,70
      Viewport/Content .note size=-28,0 "Xác minh chứng chỉ thất bại, vui lòng kiểm tra xem thời gian hệ thống của thiết bị có chính xác không.\n证书校验失败，请检查设备的系统时间是否正确。\n<u>Certificate</u> <b>verification</b> failed."
    buttons .buttons
      forgot .link "忘记密码"
      cancel .secondary "取消" flex=1
      confirm .primary "登录" flex=1)");
  window.Present();
  SDL_Rect display;
  ASSERT_EQ(SDL_GetDisplayBounds(0, &display), 0);
  const glm::ivec2 landscape = window.Size();
  Screen::SetOrientation(ScreenOrientation::Portrait);
  window.Present();
  EXPECT_LE(window.Size().y, display.h);
  // The upright shape is 9 to 16. A width cut by up to one pixel shifts the product by up to 16.
  EXPECT_NEAR(window.Size().x * 16, window.Size().y * 9, 16);
  EXPECT_EQ(window.Size(), glm::ivec2(Screen::Width(), Screen::Height()));
  Screen::SetOrientation(ScreenOrientation::LandscapeLeft);
  window.Present();
  EXPECT_EQ(window.Size(), landscape);
  // Lays the widgets out for the size just restored, so that the field's rectangle below is
  // current.
  ui::RefreshCanvases();

  const glm::ivec2 field = ui::RectOf(ui::Child(screen, "Form/name")).WorldRect().Center();
  // SDL counts y from the top, so the widget's position is flipped here and flipped back when the
  // event is read.
  const SDL_MouseButtonEvent press{
      .type = SDL_MOUSEBUTTONDOWN, .button = SDL_BUTTON_LEFT, .x = field.x, .y = Screen::Height() - 1 - field.y};
  // The click gives the field the focus, three characters are typed and Backspace takes the last
  // one. Of the two Escapes the second is a repeat, so OnBack runs once.
  for (SDL_Event event : {SDL_Event{.button = press}, SDL_Event{.text = {.type = SDL_TEXTINPUT, .text = "玩家1"}},
                          SDL_Event{.key = {.type = SDL_KEYDOWN, .keysym = {.sym = SDLK_BACKSPACE}}},
                          SDL_Event{.key = {.type = SDL_KEYDOWN, .keysym = {.sym = SDLK_ESCAPE}}},
                          SDL_Event{.key = {.type = SDL_KEYDOWN, .repeat = 1, .keysym = {.sym = SDLK_ESCAPE}}},
                          SDL_Event{.type = SDL_QUIT}}) {
    SDL_PushEvent(&event);
  }
  window.PumpEvents();
  EXPECT_EQ(test::TextOf(screen, "Form/name"), "玩家");
  EXPECT_EQ(backs, 1);
  EXPECT_TRUE(App::QuitRequested());
  test::SaveScreenshot("theme");
}

}  // namespace
}  // namespace quillmoor::host
