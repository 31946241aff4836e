#include "launcher/mailbox.h"

#include <algorithm>
#include <array>

#include <fmt/core.h>
#include <poll.h>
#include <unistd.h>

namespace quillmoor::launcher {

Mailbox::Mailbox(host::AccountService& accounts, Teller say, int input)
    : _accounts(accounts),
      _say(std::move(say)),
      _input(input),
      _mail(accounts.OnLinkSent.Subscribe([links = _links, &accounts, say = _say](const std::string& email) {
        Receive(links, accounts, say, email);
      })) {}

// A second mail to the same address replaces the first, as the studio keeps only the last request.
void Mailbox::Receive(const Links& links, host::AccountService& accounts, const Teller& say, const std::string& email) {
  const Link link{.Email = email, .Resets = accounts.FindUser(email).has_value()};
  links->With([&](std::vector<Link>& waiting) {
    std::erase_if(waiting, [&](const Link& each) { return each.Email == email; });
    waiting.push_back(link);
  });
  say(fmt::format("A mail to {} asks to confirm {}. To follow its link, press Enter here.", email,
                  link.Resets ? "the new password" : "the registration"));
}

void Mailbox::Read() {
  if (LineTyped()) FollowLinks();
}

bool Mailbox::LineTyped() {
  pollfd ready{.fd = _input, .events = POLLIN};
  if (_input < 0 || poll(&ready, 1, 0) <= 0) return false;
  std::array<char, 256> typed{};
  const auto count = read(_input, typed.data(), typed.size());
  if (count <= 0) {
    // The input has ended, or cannot be read: a run without a terminal.
    _input = -1;
    return false;
  }
  return std::find(typed.begin(), typed.begin() + count, '\n') != typed.begin() + count;
}

void Mailbox::FollowLinks() {
  const auto links = _links->Exchange({});
  if (links.empty()) _say("No mail with a link has come.");
  for (const auto& [email, resets] : links) {
    if (!_accounts.FollowLink(email)) {
      _say(fmt::format("The link to {} has been followed already.", email));
    } else {
      _say(fmt::format("Followed the link to {}: {}.", email,
                       resets ? "the new password holds from now on" : "the account is registered"));
    }
  }
}

}  // namespace quillmoor::launcher
