#include "launcher/mailbox.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <unistd.h>

#include "testing/launcher/studio_requests.h"

namespace quillmoor::launcher {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

constexpr const char* kEmail = "an@example.com";

// Stands for the terminal: what the test types arrives at the mailbox's end.
struct Terminal {
  Terminal() { EXPECT_EQ(pipe2(Ends, O_CLOEXEC), 0); }
  ~Terminal() {
    for (const int end : Ends) close(end);
  }

  int Ends[2] = {-1, -1};
};

class MailboxTest : public testing::Test {
 protected:
  void Type(std::string_view text) { ASSERT_EQ(write(_terminal.Ends[1], text.data(), text.size()), std::ssize(text)); }

  std::string LogIn(std::string_view password) {
    return test::Post(_studio, "/UserAuth/Password",
                      fmt::format(R"({{"account": "{}", "password": "{}"}})", kEmail, password));
  }

  std::vector<std::string> Said() const { return _said.Get(); }

  Studio _studio;
  Terminal _terminal;
  // The studio tells of its mail on the request's thread.
  Guarded<std::vector<std::string>> _said;
  Mailbox _mailbox{_studio.Accounts,
                   [this](const std::string& line) { _said.With([&](auto& said) { said.push_back(line); }); },
                   _terminal.Ends[0]};
};

// The last request for an address is the one that its link confirms, and nothing takes before the link is followed.
TEST_F(MailboxTest, FollowsTheLinksThatHaveComeOnceALineIsTyped) {
  _studio.Accounts.AddUser(kEmail, "towers5678");
  const auto reset = [&](std::string_view password) {
    return test::Post(_studio, "/UserAuth/ResetPasswordByEmail",
                      fmt::format(R"({{"email": "{}", "password": "{}"}})", kEmail, password));
  };
  ASSERT_THAT(reset("walls1234"), HasSubstr("200 OK"));
  ASSERT_THAT(reset("gates1234"), HasSubstr("200 OK"));
  ASSERT_THAT(
      test::Post(_studio, "/UserAuth/RegisterByEmail", R"({"email": "new@example.com", "password": "moat1234"})"),
      HasSubstr("200 OK"));
  _mailbox.Read();
  Type("yes");
  _mailbox.Read();
  EXPECT_THAT(LogIn("towers5678"), HasSubstr("200 OK"));

  Type("\n");
  _mailbox.Read();
  EXPECT_THAT(LogIn("gates1234"), HasSubstr("200 OK"));
  EXPECT_THAT(LogIn("towers5678"), Not(HasSubstr("200 OK")));
  EXPECT_THAT(LogIn("walls1234"), Not(HasSubstr("200 OK")));
  EXPECT_TRUE(_studio.Accounts.FindUser("new@example.com"));
  EXPECT_THAT(Said(),
              ElementsAre("A mail to an@example.com asks to confirm the new password. To follow its link, press "
                          "Enter here.",
                          "A mail to an@example.com asks to confirm the new password. To follow its link, press "
                          "Enter here.",
                          "A mail to new@example.com asks to confirm the registration. To follow its link, "
                          "press Enter here.",
                          "Followed the link to an@example.com: the new password holds from now on.",
                          "Followed the link to new@example.com: the account is registered."));

  Type("\n");
  _mailbox.Read();
  EXPECT_EQ(Said().back(), "No mail with a link has come.");
}

// A run without a terminal reads an input that has ended.
TEST_F(MailboxTest, AnInputThatHasEndedIsLeftAlone) {
  close(std::exchange(_terminal.Ends[1], -1));
  _mailbox.Read();
  _mailbox.Read();
  EXPECT_THAT(Said(), testing::IsEmpty());
}

}  // namespace
}  // namespace quillmoor::launcher
