/*
 * Drives the browser view through a scripted page, then checks what the client reports and what
 * state it leaves behind. The fixture starts the core on a landscape screen, takes the client from
 * it and counts releases of the view in one shared counter. Pages act by sending messages or
 * pressing close, and `Step` or `RunFor` lets time pass where the client reacts later. Log lines
 * and the screen's orientation serve as evidence as well.
 */
#include "quillmoor/services/web_view/web_view_client.h"

#include "quillmoor/kit/settings.h"
#include "quillmoor/platform/base/encoding.h"
#include "quillmoor/platform/base/text.h"
#include "quillmoor/platform/crypto/ciphers.h"
#include "testing/platform/widgets.h"
#include "testing/services/core_fixture.h"

namespace quillmoor::services {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::HasSubstr;

class WebViewTest : public test::CoreFixture {
 protected:
  WebViewTest() {
    Screen::SetSize(1920, 1080);
    _web = StartCore().WebViewClient;
    _web->OnWebviewClosed.Add([this](auto&) { ++_closings; });
  }

  std::shared_ptr<WebViewClient> _web;
  int _closings = 0;
};

TEST_F(WebViewTest, OpensOnePageUprightAndTurnsBackWhenThePageCloses) {
  EXPECT_FALSE(_web->ShowOrCreateWebview(""));
  EXPECT_TRUE(_web->ShowOrCreateWebview("https://a.test/", {{.WebviewOrientation = WebviewOrientation::Portrait}}));
  EXPECT_FALSE(_web->ShowOrCreateWebview("https://b.test/"));
  EXPECT_EQ(_web->CurrentUrl(), "https://a.test/");
  // The 1920 by 1080 screen swaps its sides for an upright page, so the frame is 1080 wide and
  // 1920 high.
  EXPECT_EQ(Page().Frame, (ui::Rect{0, 0, 1080, 1920}));
  EXPECT_EQ(Screen::Orientation(), ScreenOrientation::Portrait);
  EXPECT_TRUE(Log.Contains("[MT] WebviewProxy NeedChangeOrientation: True from LandscapeAuto to  Portrait"));
  test::SaveScreenshot("web_view");

  // The command is matched by case: "Close" leaves the view open, and "close" releases it by the
  // next step.
  Page().Send("game://Close");
  EXPECT_EQ(_closings, 0);
  Page().Send("game://close");
  Step();
  EXPECT_EQ(_closings, 1);
  EXPECT_FALSE(host::ScriptedBrowser::ShownView());
  EXPECT_EQ(Screen::Orientation(), ScreenOrientation::AutoRotation);
  EXPECT_EQ(Screen::Width(), 1920);
}

TEST_F(WebViewTest, TheLastHandlerDecidesAndAReleasedViewChangesNothing) {
  _web->ShowOrCreateWebview("https://a.test/");
  // The veto lasts as long as its subscription is held, so the press after `Reset` goes through.
  auto veto = _web->OnWebviewShouldClose.Subscribe([](auto&, bool& mayClose) { mayClose = false; });
  EXPECT_FALSE(Page().PressClose());
  veto.Reset();
  test::Click(*Scene::Find("Browser"), "Page/Close");
  Step();
  EXPECT_EQ(_closings, 1);

  _web->Show();
  _web->InjectLoginToken("T");
  _web->Close();
  // Neither call may return true here: the `||` fails the check if either one does.
  EXPECT_FALSE(_web->Hide() || _web->IsShowing());
  EXPECT_EQ(Log.Count("Webview is null"), 3);
  EXPECT_TRUE(Log.Contains("执行 JS 失败"));
  EXPECT_TRUE(_web->ShowOrCreateWebview("https://b.test/"));
  EXPECT_THAT(Page().UserAgent(), testing::StartsWith("Browser/1.0 Qmwv/1.0.2 QM"));
}

TEST_F(WebViewTest, APageThatACloseHandlerOpensStaysOpen) {
  _web->ShowOrCreateWebview("https://a.test/");
  // The handler closes the view and opens another while the first close request is still being
  // answered, and leaves `mayClose` alone. Finishing that request must not release the new page,
  // so exactly one closing is counted.
  _web->OnWebviewShouldClose.Add([](WebViewClient& web, bool&) {
    web.Close();
    web.ShowOrCreateWebview("https://b.test/");
  });
  Page().PressClose();
  EXPECT_EQ(_web->CurrentUrl(), "https://b.test/");
  EXPECT_EQ(_closings, 1);
}

TEST_F(WebViewTest, RefitsTheFrameTwiceASecondOnceTheDeviceHasTurned) {
  std::vector<ScreenOrientation> turns;
  _web->OnOrientationChangedEvent.Add([&](auto&, ScreenOrientation now) { turns.push_back(now); });
  _web->ShowOrCreateWebview("https://a.test/");
  RunFor(1s);
  EXPECT_EQ(Page().FrameUpdates, 0);
  Screen::SetOrientation(ScreenOrientation::Portrait);
  // Two refits a second for two seconds make the four updates expected below. The turn itself is
  // reported once, not at each refit.
  RunFor(2s);
  EXPECT_EQ(Page().FrameUpdates, 4);
  EXPECT_THAT(turns, ElementsAre(ScreenOrientation::Portrait));
}

TEST_F(WebViewTest, DecryptsCustomDataAndQuotesTheToken) {
  kit::Settings::Edit([](auto& settings) { settings.WebViewMessageKey = "0123456789abcdef"; });
  std::vector<std::string> data;
  _web->OnJSMessageReceived.Add([&](auto&, WebViewClient::JSMessage message) { data.push_back(message.Args["data"]); });
  _web->ShowOrCreateWebview("https://a.test/");
  const auto sealed = ToBase64(crypto::EncryptAesEcb("礼包", "0123456789abcdef"));
  // Puts the Base64 text into its URL form, without padding and with "-" and "_" for "+" and "/".
  // The client has to undo this before it decrypts.
  Page().Send("game://p?promote_custom_data=" + ReplaceAll(ReplaceAll(TrimEnd(sealed, '='), "+", "-"), "/", "_"));
  // Four Base64 characters carry three bytes, less than one 16-byte AES block. The handler still
  // runs, but reads empty data.
  Page().Send("game://p?promote_custom_data=AAAA");
  EXPECT_THAT(data, ElementsAre("礼包", ""));

  _web->InjectLoginToken("a\"\\\nb");
  // The quote, backslash and line break must arrive as escapes inside the script's string literal.
  // Unescaped, the quote would end the literal early and the line break would make the script
  // invalid.
  EXPECT_THAT(Page().Scripts, ElementsAre(HasSubstr(R"("session=" + "a\"\\\nb" + "; path=/; Secure")")));
  EXPECT_EQ(WebViewClient::GetChromeBigVersionByUA("X Chrome/120.0.1.2 Y"), 120);
  // Two number parts are not enough for the full version, which has four in the text above.
  EXPECT_EQ(WebViewClient::GetChromeVersionByUA("X Chrome/120.0 Y"), "");
}

}  // namespace
}  // namespace quillmoor::services
