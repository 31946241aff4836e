/*
 * Tests the text helpers, the number parsing and the regular expressions together, mostly with
 * short literals that mix scripts and byte lengths. Where a failure is expected, the tests compare
 * the kind of the error and not its wording.
 */
#include "quillmoor/platform/base/text.h"

#include <thread>

#include <gmock/gmock.h>
#include <unicode/uchar.h>

#include "quillmoor/platform/base/encoding.h"
#include "quillmoor/platform/base/numbers.h"
#include "quillmoor/platform/base/regex.h"
#include "testing/platform/wait.h"

namespace quillmoor {
namespace {

using test::KindThrownBy;
using testing::ElementsAre;

TEST(Text, CountsUtf16UnitsAndNeverCutsACharacter) {
  // The characters take 1, 1, 2 and 1 UTF-16 units, but 1, 3, 4 and 1 bytes, so counting the wrong
  // thing shows.
  constexpr std::string_view kText = "a你😀b";
  EXPECT_EQ(Utf16Length(kText), 5u);
  EXPECT_EQ(Utf16Prefix(kText, 3), "a你");
  EXPECT_EQ(Utf16Prefix(kText, 4), "a你😀");
  EXPECT_EQ(Utf16Prefix(kText, 99), kText);
  EXPECT_EQ(ToUtf16(kText), u"a你😀b");
  EXPECT_EQ(FromUtf16(u"a你😀b"), kText);
}

TEST(Text, ReadsBrokenTextAsReplacementCharacters) {
  // The last two bytes begin a three-byte character and together give one U+FFFD, not two.
  EXPECT_EQ(ToValidUtf8("a\xFF好\xE4\xBD"), "a\uFFFD好\uFFFD");
  // The first unit is the leading half of a pair, and "x" must survive behind it.
  EXPECT_EQ(FromUtf16(std::u16string{0xD83D, 'x'}), "\uFFFDx");
  // Text is valid exactly where mending leaves it as it is: a cut sequence, a surrogate, an overlong form, beyond
  // U+10FFFF.
  for (const std::string_view text :
       {"", "a你😀b", "a\xFF", "\xE4\xBD", "\xED\xA0\x80", "\xC0\xAF", "\xF4\x90\x80\x80"})
    EXPECT_EQ(IsValidUtf8(text), ToValidUtf8(text) == text) << ToUpperHex(text);
}

TEST(Text, TrimsAndComparesInEveryScript) {
  // Both ends mix ASCII with other white space, which takes Trim through its slow path. The space
  // inside stays.
  EXPECT_EQ(Trim("\u3000\t a 好\u00A0\n"), "a 好");
  EXPECT_EQ(Trim(" \u3000"), "");
  EXPECT_TRUE(IsBlank("\u3000 "));
  EXPECT_FALSE(IsBlank(" x"));
  // Holds the ASCII shortcut to the answers of ICU.
  for (char32_t ascii = 0; ascii < 0x80; ++ascii)
    EXPECT_EQ(IsWhiteSpace(ascii), u_isUWhiteSpace(ascii)) << static_cast<int>(ascii);
  EXPECT_EQ(ToUpper("việt i"), "VIỆT I");
  EXPECT_TRUE(EqualsIgnoreCase("VIỆT", "việt"));
  EXPECT_FALSE(EqualsIgnoreCase("việt", "việtn"));
}

TEST(Text, SplitsJoinsAndReplaces) {
  EXPECT_THAT(Split(":a::b", ':'), ElementsAre("", "a", "", "b"));
  EXPECT_EQ(Join(Split(":a::b", ':'), "--"), "--a----b");
  // Would never end if the replacements were searched again.
  EXPECT_EQ(ReplaceAll("aaa", "a", "aa"), "aaaaaa");
  EXPECT_EQ(ReplaceAll("abc", "", "x"), "abc");
}

TEST(Text, SubstitutionSurvivesAnyPattern) {
  // The second value looks like a placeholder and must come out untouched.
  EXPECT_EQ(Substitute("{1}还剩{0}分钟{0}", 15, "{0}"), "{0}还剩15分钟15");
  EXPECT_EQ(Substitute("{{0}} {{{0}}}", 7), "{0} {7}");
  // With one value, {1} has nothing to show, and the other pieces are no indexes at all, so the
  // text stays whole.
  EXPECT_EQ(Substitute("{1} {} {x} {-1} {99999999999999999999} } {0", 7),
            "{1} {} {x} {-1} {99999999999999999999} } {0");
}

TEST(Numbers, TakeOnlyWholeTextsThatFit) {
  EXPECT_EQ(TryParseInteger<int>(" +42\n"), 42);
  EXPECT_EQ(TryParseInteger<std::int64_t>("-9223372036854775808"), INT64_MIN);
  // The digit before the last entry is a full-width one, and the last entry is one more than an
  // int holds.
  for (const auto* text : {"", "+", "+-1", "++1", "1 2", "1.0", "0x1", "12a", "１", "2147483648"}) {
    EXPECT_EQ(TryParseInteger<int>(text), std::nullopt) << text;
  }
  EXPECT_EQ(KindThrownBy([] { ParseInteger<std::uint16_t>("65536"); }), ErrorKind::Overflow);
  EXPECT_EQ(KindThrownBy([] { ParseInteger<int>("none"); }), ErrorKind::Format);
  EXPECT_EQ(TryParseDouble("-1.5e2"), -150);
  EXPECT_EQ(TryParseDouble("nan"), std::nullopt);
  EXPECT_EQ(TryParseBool(" FALSE "), false);
  EXPECT_EQ(TryParseBool("1"), std::nullopt);
}

TEST(Regex, MatchesCharactersNotBytes) {
  EXPECT_TRUE(Regex(R"(^([\w-\.]+)@([\w-]+\.)+[a-z]{2,4}$)").IsMatch("张-三.x@my-mail.cn"));
  EXPECT_FALSE(Regex(R"(^[\w-\.]+$)").IsMatch("a,b"));
  // The text has six bytes, but the lookahead must count two characters.
  EXPECT_TRUE(Regex(R"(^(?=.{2}$)\d\s)").IsMatch("３\u3000"));
  // $ also matches before a final line feed, which MatchesWhole on the next line must not let
  // through.
  EXPECT_TRUE(Regex("^[0-9]$").IsMatch("1\n"));
  EXPECT_FALSE(Regex("^[0-9]$").MatchesWhole("1\n"));
  // This view has a null pointer as well as no length.
  EXPECT_TRUE(Regex("^$").IsMatch({}));
  EXPECT_FALSE(Regex("a.b").IsMatch("a\nb"));
  EXPECT_TRUE(Regex("a.b", {.DotMatchesNewline = true}).IsMatch("a\nb"));
  EXPECT_EQ(KindThrownBy([] { Regex("(a"); }), ErrorKind::InvalidArgument);
}

TEST(Regex, GivesGroupsAndByteOffsets) {
  // The first match begins behind the three bytes of "好" and ends at byte 8, before the line feed.
  // In the second line "a" is missing, so group 1 must be empty rather than left out.
  const auto matches = Regex("<(a)?(.+?)$", {.Multiline = true}).FindAll("好<a你\n<x");
  ASSERT_EQ(matches.size(), 2u);
  EXPECT_EQ(std::pair(matches[0].Begin, matches[0].End), std::pair(std::size_t{3}, std::size_t{8}));
  EXPECT_THAT(matches[0].Groups, ElementsAre("<a你", "a", "你"));
  EXPECT_THAT(matches[1].Groups, ElementsAre("<x", "", "x"));
}

TEST(Regex, CopesWithLongAndHostileInput) {
  EXPECT_TRUE(Regex(R"(^\w+@)").IsMatch(std::string(200'000, 'a') + "@"));
  // The 60 letters can be divided among the nested repeats in 2^59 ways, and the "!" makes each
  // one fail, so only the work limit ends the search.
  EXPECT_EQ(KindThrownBy([] { Regex("^(a+)+$").IsMatch(std::string(60, 'a') + "!"); }), ErrorKind::Timeout);
}

TEST(Regex, ServesSeveralThreadsAtOnce) {
  const Regex digits(R"(\d+)");
  // Declared after `digits`, so the threads are joined before the pattern they use is destroyed.
  std::vector<std::jthread> threads;
  for (int thread = 0; thread < 4; ++thread) {
    threads.emplace_back([&digits, number = std::to_string(thread)] {
      // Each thread looks for its own number, so a search that mixed up state between threads
      // would show.
      for (int round = 0; round < 200; ++round) EXPECT_EQ(digits.Find("第" + number)->Groups[0], number);
    });
  }
}

}  // namespace
}  // namespace quillmoor
