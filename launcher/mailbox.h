#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/studio/account_service.h"
#include "quillmoor/platform/base/mutex.h"

namespace quillmoor::launcher {

// The player's e-mail on the desktop, which the terminal stands for as it does for text messages: it tells of each
// mail that brings a link, and follows the links that have come once a line is typed there, as the player would open
// the mail and press its link. Main thread only; the studio may send mail on any thread.
class Mailbox {
 public:
  using Teller = std::function<void(const std::string& line)>;

  // Reads the lines from `input`, which stays open, and tells through `say`, on any thread.
  Mailbox(host::AccountService& accounts, Teller say, int input);

  // Without waiting: when a line has been typed since the last call, follows every link that has come. Once the input
  // has ended, does nothing.
  void Read();

 private:
  // An address with a link that waits, and whether its account exists, so that the link confirms a new password rather
  // than a registration.
  struct Link {
    std::string Email;
    bool Resets = false;
  };
  // The handler of the studio's mail may run after the mailbox has gone.
  using Links = std::shared_ptr<Guarded<std::vector<Link>>>;

  static void Receive(const Links& links, host::AccountService& accounts, const Teller& say, const std::string& email);
  bool LineTyped();
  void FollowLinks();

  host::AccountService& _accounts;
  const Teller _say;
  int _input;
  const Links _links = std::make_shared<Guarded<std::vector<Link>>>();
  const Subscription _mail;
};

}  // namespace quillmoor::launcher
