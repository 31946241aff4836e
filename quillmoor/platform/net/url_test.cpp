#include "quillmoor/platform/net/url.h"

#include <fmt/core.h>
#include <gtest/gtest.h>

#include "quillmoor/platform/base/error.h"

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
  for (const auto* text : {"", "/path", "host/path", "http://", "http://a b/", "http://h:70000/"}) {
    EXPECT_FALSE(Url::TryParse(text)) << text;
  }
}

// The forms that have led readers of an address to another host than the browser that opens it.
TEST(Url, ReadsWebAddressesAsBrowsersDo) {
  const std::pair<const char*, const char*> cases[] = {
      {"https://evil.test\\@accounts.studio.test/", "https://evil.test"},
      {"https://evil.test\\\\@accounts.studio.test/", "https://evil.test"},
      {"https:\\\\evil.test\\@accounts.studio.test", "https://evil.test"},
      {"https:/\\evil.test/", "https://evil.test"},
      {"https:evil.test", "https://evil.test"},
      {"https://evil.test/@accounts.studio.test/", "https://evil.test"},
      {"https://evil.test?@accounts.studio.test/", "https://evil.test"},
      {"https://evil.test#@accounts.studio.test/", "https://evil.test"},
      {"https://accounts.studio.test@evil.test/", "https://evil.test"},
      {"https://accounts.studio.test:443@evil.test/", "https://evil.test"},
      {"https://a@accounts.studio.test@evil.test/", "https://evil.test"},
      {"https://evil.test%5C@accounts.studio.test/", "https://accounts.studio.test"},
      {"https://accounts.studio.test.evil.test/", "https://accounts.studio.test.evil.test"},
      {"https://accounts.studio.test./", "https://accounts.studio.test."},
      {"https://accounts%2Estudio%2etest/", "https://accounts.studio.test"},
      {"https://ＡＣＣＯＵＮＴＳ．studio．test/", "https://accounts.studio.test"},
      {" https://acc\tounts.studio.\ntest:0443/ ", "https://accounts.studio.test"},
      {"http://0x7f.1/", "http://127.0.0.1"},
      {"http://2130706433/", "http://127.0.0.1"},
      {"http://0177.0.0.01:80/", "http://127.0.0.1"},
      {"http://127.1./", "http://127.0.0.1"},
      {"http://[0:0::1]:8080/", "http://[::1]:8080"},
      {"http://[::FFFF:7F00:1]/", "http://[::ffff:7f00:1]"},
  };
  for (const auto& [text, origin] : cases) {
    const auto url = Url::TryParse(text);
    ASSERT_TRUE(url) << text;
    EXPECT_EQ(url->Origin(), origin) << text;
    EXPECT_EQ(Url::Parse(url->ToString()).Origin(), origin) << text;
  }
  for (const auto* text :
       {"http://h.123/", "http://h.0x1f/", "http://256.0.0.1/", "http://1.2.3.4.5/", "https://a%00.test/",
        "https://%2F/", "https://a%25b/", "https://evil.test:80:443/", "https://user@/", "http://[::1/"}) {
    EXPECT_FALSE(Url::TryParse(text)) << text;
  }

  // Against a web page, as a link or a redirect would lead.
  const auto page = Url::Parse("https://accounts.studio.test/a/b");
  const std::pair<const char*, const char*> references[] = {
      {"\\\\evil.test/x", "https://evil.test/x"},
      {"/\\evil.test/x", "https://evil.test/x"},
      {"\\/evil.test/x", "https://evil.test/x"},
      {"http:evil.test/x", "http://evil.test/x"},
      {"https:c", "https://accounts.studio.test/a/c"},
      {"HTTPS:HTTPS:/x", "https://accounts.studio.test/a/HTTPS:/x"},
      {"https:\v//evil.test/x", "https://accounts.studio.test/a/%0B//evil.test/x"},
      {"..\\c?d\\e", "https://accounts.studio.test/c?d%5Ce"},
  };
  for (const auto& [reference, expected] : references)
    EXPECT_EQ(page.Resolve(reference).ToString(), expected) << reference;
}

TEST(Url, AnErrorSaysWhatWasWrongAndWhatToGive) {
  const auto messageOf = [](auto parse) {
    try {
      parse();
    } catch (const Error& error) {
      EXPECT_EQ(error.Kind(), ErrorKind::Format);
      return std::string(error.what());
    }
    return std::string("no error");
  };
  const auto* const toGive = "give an absolute URL with a scheme and a host, such as https://api.example.test/";
  EXPECT_EQ(messageOf([] { Url::Parse(" ", "The endpoint that QuillmoorServiceCore was given"); }),
            fmt::format("The endpoint that QuillmoorServiceCore was given is empty: {}", toGive));
  EXPECT_EQ(messageOf([] { Url::Parse("api.studio.test", "The endpoint that QuillmoorServiceCore was given"); }),
            fmt::format("The endpoint that QuillmoorServiceCore was given \"api.studio.test\" is not a URL that a "
                        "browser would read: {}",
                        toGive));
  // A URL in general may hold a secret, so it is not quoted.
  EXPECT_EQ(messageOf([] { Url::Parse("https://h/?token=secret\\@"); }), "no error");
  EXPECT_EQ(messageOf([] { Url::Parse("https://%00/?token=secret"); }),
            fmt::format("The URL is not a URL that a browser would read: {}", toGive));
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
      {"/a/./b?c=d", "http://h/a/b?c=d"},
      {"/v1/Gift Code", "http://h/v1/Gift%20Code"},
  };
  for (const auto& [reference, expected] : cases) {
    EXPECT_EQ(Url::Parse("http://h/api/v1?q=a/b").Resolve(reference).ToString(), expected) << reference;
  }
  // A path from the root keeps the base's scheme, host and port, however the base was read.
  const std::tuple<const char*, const char*, const char*, std::uint16_t> others[] = {
      {"http://h:8080/a", "/p?x=1", "http://h:8080/p?x=1", 8080},
      {"https://h:443/a?b", "/p", "https://h/p", 443},
      {"http://h:80", "/p/../q", "http://h/q", 80},
      {"http://user@h:81/a", "/p", "http://user@h:81/p", 81},
      {"https://[::1]:81/a", "/p?q", "https://[::1]:81/p?q", 81},
  };
  for (const auto& [base, reference, expected, port] : others) {
    const auto resolved = Url::Parse(base).Resolve(reference);
    EXPECT_EQ(resolved.ToString(), expected) << base << " " << reference;
    EXPECT_EQ(resolved.Port(), port) << base << " " << reference;
    EXPECT_EQ(resolved.Host(), Url::Parse(base).Host()) << base << " " << reference;
  }
}

TEST(Url, ReadsCommonUrlsAsLibcurlDoes) {
  for (const auto* text : {"http://h",
                           "https://api.studio.test/v1/GiftCode/Exchange",
                           "http://127.0.0.1:8080/call?x=1&y=a:b@c",
                           "https://h:443/",
                           "http://h:80/p",
                           "https://h:80/p",
                           "http://h:0/",
                           "http://h:65535/",
                           "http://h:08/",
                           "https://h:80 ",
                           "http://xn--/",
                           "http://h.123/",
                           "http://h:/p",
                           "http://h?q",
                           "http://h/p?",
                           "http://h/a/./b",
                           "http://h/a/../b",
                           "http://h/.x",
                           "http://h//p",
                           "http://h/p;a=b,c!$'()*+~",
                           "http://h/p?a?b",
                           "http://0x7f.1/",
                           "http://127.1/",
                           "http://127.000.0.1/",
                           "http://256.0.0.1/",
                           "http://cafe.bad/",
                           "http://cafe.bad.game/",
                           "http://a..b/",
                           "http://h./",
                           "http://-h/",
                           "http://H/",
                           "http://h/%41",
                           "http://h/a b",
                           "http://h/#f",
                           "http://user@h/p",
                           "https://[::1]:81/p"}) {
    const auto quick = Url::TryParse(text);
    const auto slow = ParseThroughLibrary(text);
    ASSERT_EQ(quick.has_value(), slow.has_value()) << text;
    if (!quick) continue;
    EXPECT_EQ(quick->ToString(), slow->ToString()) << text;
    EXPECT_EQ(std::tie(quick->Scheme(), quick->Host(), quick->Path(), quick->Query()),
              std::tie(slow->Scheme(), slow->Host(), slow->Path(), slow->Query()))
        << text;
    EXPECT_EQ(quick->Port(), slow->Port()) << text;
  }
}

TEST(Url, EscapesDataBothWays) {
  EXPECT_EQ(EscapeUrlData("a-._~ &=/+礼"), "a-._~%20%26%3D%2F%2B%E7%A4%BC");
  EXPECT_EQ(UnescapeUrlData("%e7%A4%BC+%zz%4"), "礼+%zz%4");
}

}  // namespace
}  // namespace quillmoor::net
