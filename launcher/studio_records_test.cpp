/*
 * Checks what a studio keeps in its file of records, and whom it welcomes when served alone. The
 * tests on records let a first studio act and save inside a block, so that it is gone before a
 * second one opens the same file, and then ask the second about the state. They go partly through
 * HTTP requests, as a game would, and partly through the services directly. Another test starts
 * from a damaged file and expects a refusal.
 */
#include <gmock/gmock.h>

#include "launcher/studio.h"
#include "quillmoor/platform/base/files.h"
#include "testing/launcher/studio_requests.h"
#include "testing/platform/temp_folder.h"
#include "testing/platform/wait.h"

namespace quillmoor::launcher {
namespace {

using test::Post;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

// The code must be the one in Studio::kGiftCode, which the constructor registers.
constexpr std::string_view kRedeem = R"({"code": "WELCOME"})";

// Goes on one character after each find, so overlapping finds count too: "aa" occurs twice in
// "aaa".
int Occurrences(std::string_view text, std::string_view word) {
  int count = 0;
  for (auto at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++count;
  return count;
}

TEST(StudioRecords, ASecondStudioTakesUpWhereTheFirstLeftOff) {
  const test::TempFolder folder;
  const auto records = folder / "studio.json";
  std::int64_t player = 0;
  std::int64_t lastMessage = 0;
  std::string token;
  const std::string conversation = "1";
  {
    Studio studio(records);
    player = studio.Accounts.AddUser("+86 13800138000", "walls1234");
    // The session is opened before saving, and its token is used again below to show that sessions
    // outlast the studio.
    token = studio.Accounts.OpenSession(player);
    studio.Welcome(player);
    studio.Idcheck.SetIdentity(player, 636739200);
    // Without a token the exchange is refused, and the code is not used up for the player, as the
    // next line shows.
    EXPECT_THAT(Post(studio, "/v1/GiftCode/Exchange", kRedeem), HasSubstr("401"));
    ASSERT_THAT(Post(studio, "/v1/GiftCode/Exchange", kRedeem, token), HasSubstr("100 gold"));
    lastMessage = studio.Chat.Send(player, Studio::kFriend, "城墙修好了。");
    studio.Chat.Edit([&](host::ChatBook& book) { book.MarkRead(player, conversation, lastMessage); });
    // Nothing is written before this call, so it has to follow all the changes that the second
    // studio is to find.
    studio.Save();
  }
  // The password is kept as a salted digest, and still proves the account.
  EXPECT_THAT(ReadFileText(records), Not(HasSubstr("walls1234")));
  Studio studio(records);
  EXPECT_THAT(Post(studio, "/UserProfile/GetUserProfile", "{}", token), HasSubstr("13800138000"));
  const auto logIn = [&](std::string_view password) {
    return Post(studio, "/UserAuth/Password",
                fmt::format(R"({{"account": "+86 13800138000", "password": "{}"}})", password));
  };
  EXPECT_THAT(logIn("walls1234"), HasSubstr("200 OK"));
  EXPECT_THAT(logIn("walls12345"), Not(HasSubstr("200 OK")));
  // A code is once per player.
  EXPECT_THAT(Post(studio, "/v1/GiftCode/Exchange", kRedeem, token), HasSubstr("already redeemed"));
  // The same code still works for someone else, so it was the player's use that was restored and
  // not a code spent for everybody.
  const auto newcomer = studio.Accounts.OpenSession(studio.Accounts.AddUser("+86 13900139000", "walls1234"));
  EXPECT_THAT(Post(studio, "/v1/GiftCode/Exchange", kRedeem, newcomer), HasSubstr("100 gold"));
  EXPECT_FALSE(studio.Idcheck.PlayerOf(player).Identity.IsNull());
  EXPECT_EQ(studio.Chat.ReadProgress(player, conversation), lastMessage);
  // Message numbers go on from the restored ones; a count begun afresh would not give the number
  // after the last message.
  EXPECT_EQ(studio.Chat.Send(Studio::kFriend, player, "出发了。"), lastMessage + 1);

  // A player is welcomed once, whatever the number of runs.
  studio.Welcome(player);
  const auto mails = Post(studio, "/Mail/GetMails", "{}", token);
  EXPECT_THAT(mails, HasSubstr("Supplies"));
  // The first and the last find are the same, so there is one mail. The check above is needed as
  // well, because without any mail both would be npos and equal.
  EXPECT_EQ(mails.find("Supplies"), mails.rfind("Supplies"));
}

// How often the friend has written each of its lines to the player, in the order of its lines.
std::vector<int> LinesFromTheFriend(Studio& studio, std::int64_t player) {
  // Counts by the beginnings of the lines, which are long enough not to match the greeting that
  // also speaks of tonight and the north gate.
  std::string page;
  studio.Chat.Edit([&](host::ChatBook& book) { page = book.Page(player, 0, false).Text(); });
  std::vector<int> counts;
  for (const std::string_view line :
       {"北门外有火光", "我的箭塔修好了", "集市上石料便宜", "城东的麦田熟了", "今晚记得上线"}) {
    counts.push_back(Occurrences(page, line));
  }
  return counts;
}

// What the launcher's game does for its player, a studio served alone does for any game's, at the login itself.
TEST(StudioRecords, ServedAloneItWelcomesEachPlayerThatALoginLetsIn) {
  Studio studio;
  EXPECT_THAT(studio.ServeAlone(),
              ElementsAre("Endpoint: " + studio.Server.Url(), fmt::format("Broker: 127.0.0.1:{}", studio.Broker.Port()),
                          "Accounts site: " + studio.Server.Url()));
  const auto player = studio.Accounts.AddUser("+86 13800138000", "walls1234");
  const auto outsider = studio.Accounts.AddUser("+86 13900139000", "walls1234");
  const auto logIn = [&](std::string_view account, std::string_view password) {
    return Post(studio, "/UserAuth/Password",
                fmt::format(R"({{"account": "+86 {}", "password": "{}"}})", account, password));
  };
  // The second login is let in as well but must bring no second welcome.
  for (int run = 0; run < 2; ++run) EXPECT_THAT(logIn("13800138000", "walls1234"), HasSubstr("200 OK"));
  EXPECT_THAT(logIn("13900139000", "towers5678"), Not(HasSubstr("200 OK")));

  // The snapshot covers the mail service as a whole, so a mail sent to the outsider would raise
  // the count too.
  EXPECT_EQ(Occurrences(studio.Mail.Snapshot().ToString(), "Supplies"), 1);
  std::vector<int> greetings;
  studio.Chat.Edit([&](host::ChatBook& book) {
    for (const auto user : {player, outsider})
      greetings.push_back(Occurrences(book.Page(user, 0, false).Text(), "欢迎"));
  });
  EXPECT_THAT(greetings, ElementsAre(1, 0));
}

// The first player gets 2 lines before the restart and 3 after it, which makes each of the five
// once; the second gets 1 and 1. Had the counts been lost, the first player would have 2, 2, 1, 0,
// 0 and the second 2, 0, 0, 0, 0.
TEST(StudioRecords, TheFriendGoesOnWithEachPlayerWhereItLeftOff) {
  const test::TempFolder folder;
  const auto records = folder / "studio.json";
  std::int64_t first = 0;
  std::int64_t second = 0;
  {
    Studio studio(records);
    first = studio.Accounts.AddUser("+86 13800138000", "walls1234");
    second = studio.Accounts.AddUser("+86 13900139000", "walls1234");
    for (const auto player : {first, second}) studio.Welcome(player);
    for (const auto player : {first, first, second}) studio.Chatter(player);
    studio.Save();
  }
  Studio studio(records);
  for (const auto player : {first, first, first, second}) studio.Chatter(player);
  EXPECT_THAT(LinesFromTheFriend(studio, first), ElementsAre(1, 1, 1, 1, 1));
  EXPECT_THAT(LinesFromTheFriend(studio, second), ElementsAre(1, 1, 0, 0, 0));
}

TEST(StudioRecords, RefusesADamagedFileAndLeavesItAsItIs) {
  const test::TempFolder folder;
  const auto records = folder / "studio.json";
  // Well-formed JSON of the wrong shape, so the refusal has to come from restoring the content and
  // not from the parser.
  ReplaceFile(records, R"({"accounts": {"users": 7}})");
  EXPECT_EQ(test::KindThrownBy([&] { Studio studio(records); }), ErrorKind::InvalidData);
  EXPECT_EQ(ReadFileText(records), R"({"accounts": {"users": 7}})");
}

}  // namespace
}  // namespace quillmoor::launcher
