#pragma once

#include <string>
#include <string_view>

namespace quillmoor::accounts {

class EmailUtil {
 public:
  // The web-mail page of the address's provider, or a search for that provider. Any thread may call it.
  static std::string GetEmailMainUrl(std::string_view confirmEmail);
};

}  // namespace quillmoor::accounts
