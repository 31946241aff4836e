/*
 * Plays the tour and after each step searches the log and the phone's files for every secret met
 * so far. The secrets are gathered from the requests that reached the studio's server and from the
 * key files, in one map from value to kind that keeps growing, so an early secret is still sought
 * after later steps. At the end each kind must have turned up, since a search for nothing would
 * pass too.
 */
#include <map>
#include <set>

#include "quillmoor/platform/base/encoding.h"
#include "quillmoor/platform/base/files.h"
#include "testing/launcher/tour_fixture.h"
#include "testing/platform/wait.h"

namespace quillmoor::launcher {
namespace {

namespace fs = std::filesystem;

// A short code may be part of a longer number by chance.
bool HoldsInTheClear(std::string_view text, std::string_view secret) {
  // At the start of the text at - 1 wraps round to the largest number, which the bounds check
  // answers with no digit.
  const auto isDigitAt = [&](std::size_t at) { return at < text.size() && text[at] >= '0' && text[at] <= '9'; };
  for (auto at = text.find(secret); at != text.npos; at = text.find(secret, at + 1)) {
    // Up to six characters count only with no digit on either side: 1234 is found in "code 1234",
    // but not in "912345".
    if (secret.size() > 6 || (!isDigitAt(at - 1) && !isDigitAt(at + secret.size()))) return true;
  }
  return false;
}

// Wherever it begins in a group of three bytes. The characters that it shares with its neighbours are left out.
bool HoldsInBase64(std::string_view text, const std::string& secret) {
  for (const std::size_t lead : {0, 1, 2}) {
    // Rounds up past the characters that hold bits of the lead, while end rounds down to whole
    // characters of the secret. For a lead of 1 and a secret of 4 bytes, characters 2 to 5 are
    // compared.
    const auto first = (lead * 8 + 5) / 6;
    const auto end = (lead + secret.size()) * 8 / 6;
    if (text.find(ToBase64(std::string(lead, ' ') + secret).substr(first, end - first)) != text.npos) return true;
  }
  return false;
}

class SecretsTest : public test::TourFixture {
 protected:
  void CollectSent() {
    for (const auto& request : Server().Requests()) {
      if (const auto header = request.Header("Authorization"); !header.empty()) {
        // Drops the scheme before the token. Without a space npos + 1 is 0, and the whole header
        // is taken.
        _secrets[header.substr(header.find(' ') + 1)] = "token";
      }
      if (!request.Path.starts_with("/UserAuth/") && !request.Path.starts_with("/Idcheck/Validate")) continue;
      const auto body = request.Json();
      for (const auto& [name, value] : body.AsObject()) {
        if (kSecretFields.contains(name)) _secrets[value.AsString()] = name;
      }
    }
  }

  void CollectKeys() {
    const auto keys = json::Parse(ReadFileText(_folder / "keys.json"));
    for (const auto& [name, key] : keys.AsObject()) _secrets[key.AsString()] = "key";
    if (FileExists(_keyStore)) _secrets[ReadFileBytes(_keyStore)] = "stored key";
  }

  void ExpectNoSecretIn(const fs::path& file) {
    std::string content;
    // A database's journal may go at any moment.
    if (test::KindThrownBy([&] { content = ReadFileBytes(file); }) == ErrorKind::NotFound) return;
    for (const auto& [secret, kind] : _secrets) {
      EXPECT_FALSE(HoldsInTheClear(content, secret)) << kind << " in " << file;
      EXPECT_FALSE(HoldsInBase64(content, secret)) << kind << " as Base64 in " << file;
    }
  }

  void ExpectNoSecretOnDisk() {
    // Collecting comes first, so that what the last step brought is searched for as well.
    CollectSent();
    CollectKeys();
    ExpectNoSecretIn(_installation.LogFile());
    for (const auto& entry : fs::recursive_directory_iterator(_installation.PhoneFolder())) {
      // The key store's own content is one of the secrets, so it would always be found there.
      if (FileExists(entry) && entry != _keyStore) ExpectNoSecretIn(entry);
    }
  }

  static inline const std::set<std::string> kSecretFields{"password", "code", "idcard", "identifyNumber"};
  const fs::path _keyStore = _installation.PhoneFolder() / "data/key_store";
  // Each with what it is.
  std::map<std::string, std::string> _secrets;
};

// After every step, since a logout takes the session off the disk again.
TEST_F(SecretsTest, TheTourLeavesNoneInTheLogOrOnThePhone) {
  for (const auto& step : TourSteps()) {
    SCOPED_TRACE(step.Name);
    step.Play(_tour);
    ExpectNoSecretOnDisk();
  }

  auto unseen = kSecretFields;
  unseen.insert({"token", "key", "stored key"});
  for (const auto& [secret, kind] : _secrets) unseen.erase(kind);
  EXPECT_THAT(unseen, testing::IsEmpty());
}

}  // namespace
}  // namespace quillmoor::launcher
