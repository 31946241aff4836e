#include "quillmoor/platform/net/url.h"

#include <gtest/gtest.h>

namespace quillmoor::net {
namespace {

TEST(Url, IsBroughtIntoNormalForm) {
  const auto url = Url::Parse(" HTTPS://API.Studio.Test:443/a/../b c/礼%2F?x=1 2#top");
  EXPECT_EQ(url.ToString(), "https://api.studio.test/b%20c/%E7%A4%BC%2F?x=1%202#top");
  EXPECT_EQ(url.Origin(), "https://api.studio.test");
  EXPECT_EQ(url.Port(), 443);
  EXPECT_EQ(url.Query(), "x=1%202");
  EXPECT_EQ(Url::Parse("http://[::1]:81").ToString(), "http://[::1]:81/");
  EXPECT_EQ(Url::Parse("http://user@h:443/p").Origin(), "http://h:443");
  EXPECT_EQ(Url::Parse("game://close?id=1").Host(), "close");
}

TEST(Url, RefusesWhatIsNotAnAbsoluteUrl) {
  for (const auto* text : {"", "/path", "host/path", "http://", "http://a b/", "http://h:70000/", "http://h\r\n.x/"}) {
    EXPECT_FALSE(Url::TryParse(text)) << text;
  }
}

TEST(Url, ResolvesReferences) {
  const std::pair<const char*, const char*> cases[] = {
      {"client_rpc", "http://h/api/client_rpc"},
      {"/Time/UtcNow", "http://h/Time/UtcNow"},
      {"../../x?a=b", "http://h/x?a=b"},
      {"?z", "http://h/api/v1?z"},
      {"", "http://h/api/v1?q=a/b"},
      {"#f", "http://h/api/v1?q=a/b#f"},
      {"//other/x", "http://other/x"},
      {"https://other:8/x", "https://other:8/x"},
  };
  for (const auto& [reference, expected] : cases) {
    EXPECT_EQ(Url::Parse("http://h/api/v1?q=a/b").Resolve(reference).ToString(), expected) << reference;
  }
}

TEST(Url, EscapesDataBothWays) {
  EXPECT_EQ(EscapeUrlData("a-._~ &=/+礼"), "a-._~%20%26%3D%2F%2B%E7%A4%BC");
  EXPECT_EQ(UnescapeUrlData("%e7%A4%BC+%zz%4"), "礼+%zz%4");
}

}  // namespace
}  // namespace quillmoor::net
