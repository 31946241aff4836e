/*
 * Checks the Base64, Guid and gzip helpers against known text and by round trips. Each also gets
 * malformed input, which must be refused and not half read.
 */
#include "quillmoor/platform/base/encoding.h"

#include <gmock/gmock.h>

#include "quillmoor/platform/base/guid.h"
#include "quillmoor/platform/base/gzip.h"
#include "quillmoor/platform/base/random.h"
#include "testing/platform/wait.h"

namespace quillmoor {
namespace {

using test::KindThrownBy;

TEST(Base64, GoesBothWaysAndRefusesDamage) {
  // The last sample yields the digits + and /, and the samples cover all three lengths of padding.
  for (const auto [bytes, text] : {std::pair{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"\xFB\xFF\xBE!", "+/++IQ=="}}) {
    EXPECT_EQ(ToBase64(bytes), text);
    EXPECT_EQ(FromBase64(text), bytes);
  }
  EXPECT_EQ(FromBase64(" Zm\r\n8= \n"), "fo");
  // In order: padding missing, too much padding, digits after padding, foreign characters, the URL
  // alphabet, and a character of three bytes that brings the length to four.
  for (const auto* text : {"Zg", "Z===", "Zg==Zg==", "%%%%", "-_-_", "好a"}) {
    EXPECT_EQ(TryFromBase64(text), std::nullopt) << text;
  }
}

TEST(Guid, ReadsItsFormsAndWritesOne) {
  for (const auto* text : {"0F8FAD5B-D9CB-469F-A165-70867728950E", "0f8fad5bd9cb469fa16570867728950e",
                           "{0f8fad5b-d9cb-469f-a165-70867728950e}"}) {
    EXPECT_EQ(Guid::Parse(text).ToString(), "0f8fad5b-d9cb-469f-a165-70867728950e");
  }
  for (const auto* text : {"", "0f8fad5bd-9cb-469f-a165-70867728950e", "0f8fad5b-d9cb-469f-a165-70867728950g",
                           "0f8fad5b-d9cb-469f-a165-7086772895--", "0f8fad5b-9cb469fa16570867728950e"}) {
    EXPECT_EQ(Guid::TryParse(text), std::nullopt) << text;
  }
  // A random Guid carries version 4 and, at the start of its fourth group, a variant digit from 8
  // to b.
  EXPECT_THAT(Guid::Random().ToString(), testing::MatchesRegex(".{8}-.{4}-4.{3}-[89ab].{3}-.{12}"));
  EXPECT_NE(Guid::Random(), Guid::Random());
}

TEST(Gzip, ReadsWhatOtherToolsWrite) {
  const auto hello = FromBase64("H4sIAAAAAAAAA8tIzcnJBwCGphA2BQAAAA==");
  EXPECT_EQ(Gunzip(hello), "hello");
  // A gzip file may hold several members in a row, and zero bytes may pad its end.
  EXPECT_EQ(Gunzip(hello + hello + std::string(4, '\0')), "hellohello");
}

TEST(Gzip, InflatesHoweverTheStreamIsCut) {
  // Random bytes hardly shrink while the long run shrinks greatly, so a small piece of input can
  // yield much output. The sizes below cut the stream at every byte, now and then, and not at all.
  const auto bytes = RandomBytes(40'000) + std::string(300'000, 'x');
  const auto compressed = Gzip(bytes, GzipLevel::Fastest);
  for (const std::size_t size : {1, 1000, 1'000'000}) {
    GzipInflater inflater;
    std::string inflated;
    for (std::size_t at = 0; at < compressed.size(); at += size)
      inflated += inflater.Inflate(compressed.substr(at, size));
    inflater.Finish();
    // Compared inside EXPECT_TRUE so that a failure does not print both long strings.
    EXPECT_TRUE(inflated == bytes) << size;
  }
  EXPECT_EQ(Gunzip(Gzip("")), "");
}

TEST(Gzip, RefusesDamagedAndTruncatedData) {
  const auto whole = Gzip("some text");
  auto wrongChecksum = whole;
  // The last eight bytes are the checksum and then the length, four each, so this changes the
  // checksum alone.
  wrongChecksum[whole.size() - 6] ^= 1;
  for (const auto& data : {std::string("plain text"), whole.substr(0, whole.size() - 1), wrongChecksum}) {
    EXPECT_EQ(KindThrownBy([&] { Gunzip(data); }), ErrorKind::InvalidData);
  }
}

}  // namespace
}  // namespace quillmoor
