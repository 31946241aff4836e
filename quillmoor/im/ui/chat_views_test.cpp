/*
 * Runs the chat's widgets on a desktop canvas against a simulated chat service and picture server.
 * The tests queue messages or publish pictures, connect or bind a view, then step frames until the
 * expected state appears, since loads finish asynchronously. They cover the conversation list with
 * its recycled cells, the text and side of message cells, and how avatars and cards load, limit,
 * scale and reset their pictures. Request counts on the server show what the image loader
 * remembers and what it fetches again.
 */
#include "host/desktop/screen.h"
#include "quillmoor/im/ui/conversation_view_controller.h"
#include "quillmoor/im/ui/message_cells.h"
#include "quillmoor/im/ui/remote_picture.h"
#include "quillmoor/kit/settings.h"
#include "quillmoor/platform/base/files.h"
#include "quillmoor/platform/ui/image_loader.h"
#include "quillmoor/platform/ui/window_template.h"
#include "testing/im/chat_fixture.h"
#include "testing/platform/widgets.h"

namespace quillmoor::im {
namespace {

using namespace std::string_literals;
using testing::ElementsAre;
using testing::HasSubstr;

constexpr Pixel kRed{255, 0, 0, 255};
constexpr Pixel kBlue{0, 0, 255, 255};

class ChatViewsTest : public test::ChatFixture {
 protected:
  ChatViewsTest() {
    host::UseDesktopFonts();
    host::UseDesktopImageDecoder();
    RegisterChatComponents();
    _canvas = &ui::Instantiate(ui::ParseTemplate("Screen .canvas"));
  }

  ConversationViewController& Open() {
    _window = &ui::Instantiate("Chat/Conversation", _canvas);
    // The width is fixed because tests compare exact sizes: a window of 472 gives cells of 372.
    ui::RectOf(*_window).SizeDelta.x = 472;
    // Starts the load but does not wait for it, so a test can act while it is under way;
    // `AwaitShown` does the waiting.
    View().SetConversation(Client, Messages().GetConversation(kWithFriend));
    return View();
  }

  // What a player sees at the end of a frame: a load that is done before the first one still awaits its scroll.
  void AwaitShown(std::size_t count) {
    Step();
    RunUntil([&] { return View().Messages().size() == count; });
  }

  ConversationViewController& View() { return ui::Find<ConversationViewController>(*_window, "Messages"); }
  ui::RecyclingList& List() { return ui::Find<ui::RecyclingList>(*_window, "Messages"); }
  std::string TextAt(int row) { return test::TextOf(*List().CellAt(row)); }

  // Serves a picture of one colour, and gives its address.
  std::string Publish(const std::string& path, Pixel color) {
    host::SavePng(Bitmap(2, 2, color), Folder / "picture.png");
    // The bytes are read now and kept in the handler, so the next call may overwrite the same file
    // without changing what earlier addresses serve.
    Server.Get(path, [bytes = ReadFileBytes(Folder / "picture.png")](auto&) { return host::StudioReply::Text(bytes); });
    return Server.Url(path);
  }

  static bool Shows(const ui::Image& image, Pixel color) {
    // Compares every pixel, so a template's sprite or a picture of another size does not pass. A
    // missing sprite counts as not shown.
    return image.Sprite && image.Sprite->Picture == Bitmap(2, 2, color);
  }

  SceneObject* _canvas;
  SceneObject* _window = nullptr;
};

TEST_F(ChatViewsTest, ShowsTheNewestFiveHundredWithAFewCellsAndAppendsABatchOnce) {
  // The padding runs through 0, 20, 40, 60 and 80 characters, so that texts differ in length and
  // row heights cannot be assumed equal.
  for (int id = 1; id <= 600; ++id) Chat.Send(kFriend, kMe, std::to_string(id) + std::string(id % 5 * 20, 'x'));
  Connect();
  Open();
  AwaitShown(500);
  // 600 messages less the newest 500 leaves 100 out, so the first one shown is 101.
  EXPECT_EQ(View().Messages().front()->Id, 101);
  EXPECT_EQ(TextAt(499), "600");
  // The list opens scrolled to its end, which is value 1.
  EXPECT_EQ(List().VerticalScrollbar->Value(), 1);
  EXPECT_FLOAT_EQ(ui::RectOf(*List().CellAt(499)).Size().x, 372);
  // Row 498 is id 599, with 599 % 5 * 20 = 80 x's after the number: a long text, held to this
  // width instead of widening its bubble.
  EXPECT_FLOAT_EQ(ui::RectOf(ui::Child(*List().CellAt(498), "Bubble/Body/Text")).Size().x, 230.4f);
  // Showing the newest message reports it as read to the service, without any call from the test.
  RunUntil([&] { return Chat.ReadProgress(kMe, kWithFriend) == 600; });

  // Rows that are measured on the way up push nothing that is in view.
  for (int stroke = 0; stroke < 40; ++stroke) {
    int row = 0;
    while (!List().CellAt(row)) ++row;
    const float before = ui::RectOf(*List().CellAt(row)).WorldRect().Y;
    List().OnWheel(2);
    Step();
    // A wheel of 2 moves the content by 96. If a newly measured row above changed the offset, this
    // row would move by some other amount.
    ASSERT_NEAR(ui::RectOf(*List().CellAt(row)).WorldRect().Y, before - 96, 0.1f);
  }
  // Cells are reused as the list scrolls, so their number follows the height of the window and not
  // the 500 rows.
  EXPECT_LT(_window->GetComponentsInChildren<TextMessageViewController>().size(), 12u);

  Chat.Send(kFriend, kMe, "601");
  Pull();
  AwaitShown(501);
  // The same message is announced a second time. It must be recognized as already there, leaving
  // 501 rows.
  Messages().GetConversation(kWithFriend)->NotifyNewMessages({View().Messages().back()});
  Step();
  EXPECT_EQ(View().Messages().size(), 501u);
  EXPECT_EQ(TextAt(500), "601");
}

TEST_F(ChatViewsTest, HoldsBatchesDuringTheLoadAndDropsThoseOfAnEarlierBinding) {
  Chat.AddProfile(7, "Other");
  Chat.MakeFriends(kMe, 7);
  Chat.Send(kFriend, kMe, "stored");
  Chat.Send(7, kMe, "other");
  Connect();
  const auto early = std::make_shared<MessageModel>();
  // An id above that of the stored message, so it belongs after it once both are shown.
  early->Id = 50;
  early->IsRead = true;
  Open();
  // Announced before the load has finished: the batch has to wait, then follow the loaded history
  // and not replace it or get lost.
  Messages().GetConversation(kWithFriend)->NotifyNewMessages({early});
  AwaitShown(2);
  EXPECT_EQ(TextAt(0), "stored");

  // Announced to the old conversation just before the view is bound to another one. If it were
  // still applied, the new list would show 2 rows.
  Messages().GetConversation(kWithFriend)->NotifyNewMessages({early});
  View().SetConversation(Client, Messages().GetConversation("5-7"));
  AwaitShown(1);
  EXPECT_EQ(TextAt(0), "other");
  // Rebinding must also drop the old subscription, or the earlier conversation would go on feeding
  // this view.
  EXPECT_TRUE(Messages().GetConversation(kWithFriend)->OnNewMessages.Empty());

  View().SetConversation(Client, Messages().GetConversation(kWithFriend));
  // The view is bound again first, so that there is a live subscription for destruction to end.
  _window->Destroy();
  Step();
  EXPECT_TRUE(Messages().GetConversation(kWithFriend)->OnNewMessages.Empty());
}

TEST_F(ChatViewsTest, EachKindOfMessageGetsItsTextOnItsSendersSide) {
  Chat.SetText("MESSAGE_NOT_SUPPORTED_WITH_GAME", "From {0}");
  Chat.SetText("MESSAGE_NOT_SUPPORTED_RAW", "RAW");
  Chat.SetText("app_42", "X");
  Chat.Send(kMe, kFriend, "<b>今晚</b>一起守城吗？敌人从北门来，带上弓箭手。");
  // With app id 42, type 3001 looks up `app_42`, which is "X", and fills the pattern to give "From
  // X". The broken JSON after it gives an empty text, while types 3000 and 4 fall back to the raw
  // notice.
  Chat.Send(kFriend, kMe, R"({"appId":42})", 3001);
  Chat.Send(kFriend, kMe, "{", 3001);
  Chat.Send(kFriend, kMe, R"({"appId":42})", 3000);
  Chat.Send(kFriend, kMe, "no such key", 4);
  Connect();
  std::vector<std::int64_t> clicked;
  Open().OnAvatarClicked.Add([&](const ContactPtr& sender) { clicked.push_back(sender->UserId); });
  AwaitShown(5);
  test::SaveScreenshot("conversation");
  EXPECT_THAT((std::vector{TextAt(1), TextAt(2), TextAt(3), TextAt(4)}), ElementsAre("From X", "", "RAW", "RAW"));

  // Row 0 is the user's own message and row 1 the friend's, so both senders are clicked.
  for (const int row : {0, 1}) test::Click(*List().CellAt(row), "Avatar");
  EXPECT_THAT(clicked, ElementsAre(kMe, kFriend));
  const auto avatarX = [&](int row) { return ui::RectOf(ui::Child(*List().CellAt(row), "Avatar")).WorldRect().X; };
  // Own messages have the avatar at the right edge, others at the left. With a cell of 372 and an
  // avatar of 48, their left edges lie 324 apart.
  EXPECT_FLOAT_EQ(avatarX(0) - avatarX(1), 372 - 48);
}

TEST_F(ChatViewsTest, ARecycledCellNeverShowsAnEarlierSendersPicture) {
  auto& cell = ui::Instantiate("Chat/TextMessage", _canvas);
  auto& view = ui::Find<IMessageViewController>(cell, ".");
  const auto& image = ui::Find<ui::Image>(cell, "Avatar");
  const auto blank = image.Sprite;
  const auto slow = std::make_shared<ContactModel>(1, ContactValues{.AvatarUrl = Publish("/red", kRed)});
  const auto quick = std::make_shared<ContactModel>(2, ContactValues{.AvatarUrl = Publish("/blue", kBlue)});
  // Keeps the first picture's answer back until the second one is showing, which forces the late
  // arrival that this test is about.
  auto hold = Server.Hold("/red");
  view.SetContact(slow);
  view.SetContact(quick);
  RunUntil([&] { return Shows(image, kBlue); });
  hold.Release();
  // A second awaiter of the same load is answered after the first.
  Await(RemotePicture().Show({}, Server.Url("/red")));
  EXPECT_TRUE(Shows(image, kBlue));

  // The contact was made without a status and is shown dimmed, until a change to Online restores
  // full opacity.
  EXPECT_FLOAT_EQ(image.Color.A, 0.1f);
  // Changed on a worker on purpose: the view has to bring the redraw to the main thread by itself.
  Await(RunOnWorker([&] {
    quick->Edit([](ContactValues& values) { values.MasterStatus = ContactMasterStatus::Online; });
    quick->NotifyChanged();
  }));
  RunUntil([&] { return image.Color.A == 1; });
  // For a message cell, null clears the picture back to the template's, so that a reused cell does
  // not keep the last sender's face.
  view.SetContact(nullptr);
  EXPECT_EQ(image.Sprite, blank);

  // Only the failure is logged here; a `file:` address is refused as unsupported.
  view.SetContact(std::make_shared<ContactModel>(3, ContactValues{.AvatarUrl = "file:///etc/hostname"}));
  RunUntil([&] { return Log.Contains("Failed to load image: NotSupported"); });
  // A missing picture gives an empty result, not a failed task.
  EXPECT_FALSE(Await(ui::ImageLoader::Load(Server.Url("/missing"), {.MostBytes = 1024, .MostPixels = 1})));
}

TEST_F(ChatViewsTest, AnAvatarPastItsLimitsFailsAndIsNotFetchedAgainAtEveryShow) {
  kit::Settings::Edit([](kit::Settings& settings) {
    settings.MostPictureBytes = 1024 * 1024;
    settings.MostPicturePixels = 4;
  });
  host::SavePng(Bitmap(3, 2), Folder / "wide.png");
  // A header that declares 30000 x 30000 pixels, and the start of their data.
  const auto huge =
      "\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x75\x30\0\0\x75\x30\x08\0\0\0\0\x4a\x5b\x8f\x1e\0\0\x20\0IDATx\xda"s;
  // Each reply is paired with part of the error it must cause. The first is 64 MiB of zeros that
  // compress to very little, so the limit has to count unpacked bytes. The 3 x 2 picture has 6
  // pixels against a limit of 4. The next two are refused for the size they declare, without
  // complete pixel data to decode.
  const std::pair<std::string, host::StudioReply> pictures[] = {
      {"is longer than its limit of 1048576 bytes",
       host::StudioReply::Text(std::string(64 * 1024 * 1024, '\0')).Gzipped()},
      {"is 3 x 2 pixels, more than its limit of 4.", host::StudioReply::Text(ReadFileBytes(Folder / "wide.png"))},
      {"is 30000 x 30000 pixels, more than its limit of 4.", host::StudioReply::Text(huge)},
      {"is 30000 x 30000 pixels, more than its limit of 4.", host::StudioReply::Text("GIF89a\x30\x75\x30\x75\0\0\0;"s)},
      {"is no PNG, JPEG, WebP or GIF file.", host::StudioReply::Text("BM" + std::string(60, '\xFF'))},
  };
  for (int index = 0; const auto& [failure, picture] : pictures) {
    // Each case has its own path, since the loader remembers failures by address and would
    // otherwise repeat an earlier one.
    const auto path = fmt::format("/picture{}", ++index);
    Server.Get(path, [picture](auto&) { return picture; });
    const auto show = [&] {
      const auto shown = AwaitFailure(RemotePicture().Show({}, Server.Url(path)));
      EXPECT_EQ(KindOf(shown), ErrorKind::InvalidData);
      EXPECT_THAT(MessageOf(shown), HasSubstr(failure));
    };

    for (int i = 0; i < 3; ++i) show();
    // Three shows, one request: the failure itself is remembered. Once the clock has passed
    // `kRetryAfter`, the next show asks the server again, making two.
    EXPECT_EQ(Server.Count(path), 1);
    TestClock.Advance(ui::ImageLoader::kRetryAfter);
    show();
    EXPECT_EQ(Server.Count(path), 2);
  }
}

TEST_F(ChatViewsTest, TheLoaderForgetsItsOldestPicturesOnceTheyHoldFourTimesThePixelLimit) {
  const auto load = [&](int index) {
    const auto url = Publish(fmt::format("/picture{}", index), kRed);
    return Await(ui::ImageLoader::Load(url, {.MostBytes = 1024, .MostPixels = 4}));
  };
  // Each picture holds 2 x 2 = 4 pixels, and four times the limit is 16, so six of them (24) go
  // past it.
  for (int index = 1; index <= 6; ++index) ASSERT_TRUE(load(index));
  // The second is asked for before the first, because fetching the first again could push out
  // others. It is still held and costs no request, whereas the first has to be fetched anew.
  load(2);
  load(1);
  EXPECT_EQ(Server.Count("/picture2"), 1);
  EXPECT_EQ(Server.Count("/picture1"), 2);
}

// A list of avatars would otherwise hold each picture whole, whatever its size.
TEST_F(ChatViewsTest, AnAvatarKeepsItsPictureAtTheSizeItIsShown) {
  auto& object = ui::Instantiate("Chat/Avatar", _canvas);
  const auto& image = ui::Find<ui::Image>(object, ".");
  host::SavePng(Bitmap(480, 270, kBlue), Folder / "large.png");
  Server.Get("/large", [bytes = ReadFileBytes(Folder / "large.png")](auto&) { return host::StudioReply::Text(bytes); });
  ui::Find<AvatarViewController>(object, ".").SetImageUrl(Server.Url("/large"));
  RunUntil([&] { return image.Sprite && image.Sprite->Picture.Width() > 0; });
  // The 480 x 270 original is kept as 48 x 48, the avatar's own size. One plain colour lets the
  // scaled pixels be compared exactly.
  EXPECT_EQ(image.Sprite->Picture, Bitmap(48, 48, kBlue));
}

TEST_F(ChatViewsTest, AnAvatarWithoutAPictureOfItsOwnIsResetToo) {
  // This image has no sprite in its template, so the state to return to is null, and a reset must
  // not take that for "nothing to restore".
  auto& object = ui::Instantiate(ui::ParseTemplate("Avatar Image AvatarViewController avatar=."), _canvas);
  auto& avatar = ui::Find<AvatarViewController>(object, ".");
  const auto& image = ui::Find<ui::Image>(object, ".");
  avatar.SetImageUrl(Publish("/red", kRed));
  RunUntil([&] { return Shows(image, kRed); });
  avatar.ResetImage();
  EXPECT_EQ(image.Sprite, nullptr);
}

TEST_F(ChatViewsTest, ACardTakesItsTitleSizeAndPictureFromTheMessage) {
  const json::Value card =
      json::Object{{"title", "Raid"}, {"width", 320}, {"height", 180}, {"backgroundImage", Publish("/red", kRed)}};
  Chat.Send(kFriend, kMe, card.ToString(), 3001);
  // Broken content, shown second in the same cell: the card must fall back to 150 x 200 and not
  // keep the 320 x 180 of the message before.
  Chat.Send(kFriend, kMe, "{", 3001);
  Connect();
  const auto messages = Await(Messages().GetRecentMessagesFromConversation(kWithFriend, 2));
  auto& cell = ui::Instantiate("Chat/CustomMessage", _canvas);
  const auto sizeFor = [&](const MessagePtr& message) {
    ui::Find<IMessageViewController>(cell, ".").SetMessage(*Messages().GetConversation(kWithFriend), message);
    // A frame has to pass before the new size can be read from the layout.
    Step();
    return ui::RectOf(ui::Child(cell, "Card")).Size();
  };
  EXPECT_EQ(sizeFor(messages[0]), glm::vec2(320, 180));
  EXPECT_EQ(test::TextOf(cell), "Raid");
  RunUntil([&] { return Shows(ui::Find<ui::Image>(cell, "Card"), kRed); });
  EXPECT_EQ(sizeFor(messages[1]), glm::vec2(150, 200));
}

// A message may declare a card of any size; the cells of a list would otherwise hold each background whole.
TEST_F(ChatViewsTest, ACardKeepsItsBackgroundAtTheSizeItIsShownAndNoLarger) {
  host::SavePng(Bitmap(2048, 1536, kBlue), Folder / "large.png");
  Server.Get("/large", [bytes = ReadFileBytes(Folder / "large.png")](auto&) { return host::StudioReply::Text(bytes); });
  using Size = std::pair<int, int>;
  // Pairs of declared and kept size. 320 x 180 is kept as it is, a width of 4000 is cut to 1024
  // while its height stays 100, and 0 x 0 becomes 1 x 1, so there is still a picture to hold.
  const std::pair<Size, Size> cards[] = {{{320, 180}, {320, 180}}, {{4000, 100}, {1024, 100}}, {{0, 0}, {1, 1}}};
  for (const auto& [size, kept] : cards) {
    const json::Value card =
        json::Object{{"width", size.first}, {"height", size.second}, {"backgroundImage", Server.Url("/large")}};
    Chat.Send(kFriend, kMe, card.ToString(), 3001);
  }
  Connect();
  const auto messages = Await(Messages().GetRecentMessagesFromConversation(kWithFriend, 3));
  for (int index = 0; const auto& [size, kept] : cards) {
    // A new cell for each card: the wait below looks for any sprite, and a reused cell would still
    // have the previous one.
    auto& cell = ui::Instantiate("Chat/CustomMessage", _canvas);
    ui::Find<IMessageViewController>(cell, ".").SetMessage(*Messages().GetConversation(kWithFriend), messages[index++]);
    const auto& image = ui::Find<ui::Image>(cell, "Card");
    RunUntil([&] { return image.Sprite != nullptr; });
    const auto& picture = image.Sprite->Picture;
    EXPECT_EQ(Size(picture.Width(), picture.Height()), kept);
    EXPECT_EQ(picture, Bitmap(kept.first, kept.second, kBlue));
  }
}

}  // namespace
}  // namespace quillmoor::im
