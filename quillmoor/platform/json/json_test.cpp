/*
 * Checks reading and writing of records, trees and damaged text through the public calls, mostly
 * by comparing exact output. The types at the top each bring certain binding rules into play, and
 * the tests share them. FailureOf turns an exception into a value, so that a test can compare its
 * kind and search its message.
 */
#include "quillmoor/platform/json/json.h"

#include <map>

#include <gmock/gmock.h>

#include "quillmoor/platform/base/date_time.h"
#include "quillmoor/platform/base/error.h"
#include "quillmoor/platform/base/guid.h"
#include "quillmoor/platform/base/text.h"
#include "quillmoor/platform/json/stored.h"

namespace quillmoor::json {
namespace {

// Two members differ only in case, which shows that an exact match wins: "GREEN" is 6, while
// "gReen" falls to Green, 5.
enum class Colour { Red, Green = 5, GREEN = 6 };
BOOST_DESCRIBE_ENUM(Colour, Red, Green, GREEN)

enum class Size : std::int8_t { Small, Large };
// Its names are used in writing everywhere, through JsonByName. The 8-bit base makes 128 the first
// number that is too large.
BOOST_DESCRIBE_ENUM(Size, Small, Large)
[[maybe_unused]] constexpr void JsonByName(Tag<Size>) {}

// Its members are not listed, so it is read and written as a number only, and "High" is refused.
enum class Level { Low, High };

struct Item {
  std::optional<std::string> Name;
  std::int64_t Count = 0;
  // The type is qualified because the member takes over its name inside the struct.
  json::Colour Colour = Colour::Red;
};
constexpr auto JsonFields(Tag<Item>) {
  return Fields(Field("name", &Item::Name), Field("count", &Item::Count), Field("colour", &Item::Colour));
}

// Notes is sorted by its integer keys, while Weights, a vector of pairs, keeps the order of the
// text.
struct Parcel {
  Guid Id;
  std::optional<Instant> SentAt;
  std::shared_ptr<const Item> Gift;
  std::optional<std::vector<Item>> Items;
  std::vector<Colour> Colours;
  json::Size Size = Size::Small;
  json::Level Level = Level::Low;
  std::map<int, std::string> Notes;
  std::vector<std::pair<std::string, float>> Weights;
  Value Raw;
};
// ByName on the gift does not reach into the record: its colour still follows Item's own table and
// is written as 5.
constexpr auto JsonFields(Tag<Parcel>) {
  return Fields(Field("id", &Parcel::Id), Field("sentAt", &Parcel::SentAt), Field("gift", &Parcel::Gift).ByName(),
                Field("items", &Parcel::Items), Field("colours", &Parcel::Colours).ByName(),
                Field("size", &Parcel::Size), Field("level", &Parcel::Level), Field("notes", &Parcel::Notes),
                Field("weights", &Parcel::Weights), Field("raw", &Parcel::Raw));
}

struct Identity {
  std::optional<std::string> Name;
  std::optional<std::string> City;
  // A default other than zero shows that a missing member is left as it was.
  int Age = 18;
  Object Others;
};
constexpr auto JsonFields(Tag<Identity>) {
  return Fields(Field("name", &Identity::Name).Required(), Field("city", &Identity::City).NotNull(),
                Field("age", &Identity::Age), OtherFields(&Identity::Others));
}

struct SavedItem : Item {
  std::optional<Item> Spare;
  std::string Label() const { return Name.value_or("?") + "!"; }
};
// WriteNulls covers the fields taken over from Item, but not the Item held in Spare, which is
// written by its own table.
constexpr auto JsonFields(Tag<SavedItem>) {
  return Fields(JsonFields(Tag<Item>{}), Field("spare", &SavedItem::Spare), ComputedField<&SavedItem::Label>("label"))
      .WriteNulls();
}

// Travels as a bare number or as a list of them.
struct Total {
  int Sum = 0;
};
void ReadJson(const Node& node, Total& total) {
  if (node.Kind() != Kind::Array) return ReadInto(node, total.Sum);
  // Adds each item to the sum, so [2,3] gives 5.
  for (const Node item : node) total.Sum += Read<int>(item);
}
void WriteJson(Writer& writer, const Total& total) {
  WriteTo(writer, total.Sum);
}

// The kind and message of what `work` throws.
template <class F>
std::pair<ErrorKind, std::string> FailureOf(F work) {
  // Only Error is caught; anything else escapes and fails the test. Without an exception the kind
  // is General, which no expectation here accepts.
  try {
    work();
  } catch (const Error& error) {
    return {error.Kind(), error.ToString()};
  }
  return {ErrorKind::General, "no failure"};
}

// A syntax error does not count, so the texts given to this must be valid JSON.
template <class T>
bool IsMisfit(std::string_view text) {
  return FailureOf([&] { Read<T>(text); }).first == ErrorKind::JsonMisfit;
}

TEST(JsonRecords, EveryKindOfMemberSurvivesARoundTrip) {
  // Members stand in table order and map keys in sorted order, as the output is compared with this
  // very text. The count is 2^53 + 1, which a double cannot hold, and 1.50 and 1e400 must keep
  // their spelling.
  const std::string text =
      R"({"id":"0f8fad5b-d9cb-469f-a165-70867728950e","sentAt":"2024-02-29T08:05:00.25+08:00",)"
      R"("gift":{"name":"礼\"A\n\u0001","count":9007199254740993,"colour":5},"items":[{"count":-1,"colour":77}],)"
      R"("colours":["Green",9],"size":"Large","level":1,"notes":{"-2":"b","7":"a"},"weights":{"z":0.1,"a":2.0},)"
      R"("raw":{"b":[1.50,null],"a":1e400}})";
  const auto parcel = Read<Parcel>(text);
  EXPECT_EQ(parcel.Gift->Name, "礼\"A\n\x01");
  EXPECT_EQ(parcel.Gift->Count, 9007199254740993);
  EXPECT_EQ(parcel.Notes.at(7), "a");
  EXPECT_EQ(Write(parcel), text);
}

TEST(JsonRecords, AbsentMembersAreLeftOutUnlessTheirTableWritesNulls) {
  EXPECT_EQ(Write(Item{}), R"({"count":0,"colour":0})");
  EXPECT_EQ(Write(std::optional<Item>()), "null");
  SavedItem saved;
  saved.Spare = Item{};
  EXPECT_EQ(WriteIndented(saved), R"({
  "name": null,
  "count": 0,
  "colour": 0,
  "spare": {
    "count": 0,
    "colour": 0
  },
  "label": "?!"
})");
  // The label in the input is an object, yet does no harm, because a computed field is not read.
  EXPECT_EQ(Read<SavedItem>(R"({"label":{},"name":"n"})").Label(), "n!");
}

TEST(JsonRecords, ReadingTakesEveryFormWithAPlainMeaning) {
  // The name inside the unknown "x" must not be taken for the item's own. A number read as text
  // keeps its spelling, 1.50.
  const auto item = Read<Item>(R"({"x":{"name":[1]},"NAME":1.50,"Count":" 42","colour":"gReen"})");
  EXPECT_EQ(item.Name, "1.50");
  EXPECT_EQ(item.Count, 42);
  EXPECT_EQ(item.Colour, Colour::Green);
  EXPECT_EQ(Read<std::vector<Colour>>(R"(["GREEN","5",6])"),
            (std::vector{Colour::GREEN, Colour::Green, Colour::GREEN}));
  // Any number but zero is true, so -2 is as well.
  EXPECT_EQ(Write(Read<std::vector<std::optional<bool>>>(R"(["TRUE",0,-2,null])")), "[true,false,true,null]");
  EXPECT_EQ(Write(Read<std::vector<int>>("[3.0,1e2]")), "[3,100]");
  EXPECT_EQ(Write(Read<std::vector<std::string>>("[true,null]")), R"(["true",""])");
  // The largest unsigned value travels through a signed 64-bit result and must come back whole.
  EXPECT_EQ(Read<std::uint64_t>("18446744073709551615"), UINT64_MAX);
  EXPECT_EQ(Read<double>(R"("0.25")"), 0.25);
  EXPECT_EQ(Write(Read<std::vector<Total>>("[1,[2,3]]")), "[1,5]");
}

TEST(JsonRecords, WhatDoesNotFitIsAMisfit) {
  // 9223372036854775808 is 2^63, one more than the count can hold, and 4294967296 is 2^32, too
  // large for the 32-bit Colour.
  for (const char* text : {"[]", "7", R"({"name":{}})", R"({"count":null})", R"({"count":"x"})", R"({"count":1.5})",
                           R"({"count":9223372036854775808})", R"({"count":1e30})", R"({"count":true})",
                           R"({"colour":"Blue"})", R"({"colour":4294967296})"}) {
    EXPECT_TRUE(IsMisfit<Item>(text)) << text;
  }
  for (const char* text : {R"({"id":"1"})", R"({"id":null})", R"({"sentAt":"soon"})", R"({"items":{}})",
                           R"({"size":128})", R"({"level":"High"})", R"({"notes":{"x":""}})", R"({"notes":[]})"}) {
    EXPECT_TRUE(IsMisfit<Parcel>(text)) << text;
  }
  EXPECT_TRUE(IsMisfit<unsigned>("-1"));
}

TEST(JsonRecords, RequirednessBindsReadingAndWriting) {
  for (const char* text : {"{}", R"({"name":null})", R"({"name":"a","city":null})"}) {
    EXPECT_TRUE(IsMisfit<Identity>(text)) << text;
  }
  // The names that no field claims follow the fields in the order they came, a null among them.
  EXPECT_EQ(Write(Read<Identity>(R"({"z":[1],"Name":"a","y":null})")), R"({"name":"a","age":18,"z":[1],"y":null})");
  EXPECT_EQ(FailureOf([] { Write(Identity{}); }).first, ErrorKind::JsonMisfit);
}

TEST(JsonRecords, ErrorsSayWhereButNeverQuoteTheInput) {
  // The second item fails, but the path names fields only and gives no position in the list.
  const auto misfit = FailureOf([] { Read<Parcel>(R"({"items":[{},{"count":"SECRET"}]})"); });
  EXPECT_TRUE(Contains(misfit.second, "items.count")) << misfit.second;
  // A map's key is input too, so the message must not show it.
  const auto key = FailureOf([] { Read<Parcel>(R"({"weights":{"SECRET":[]}})"); });
  const auto syntax = FailureOf([] { Read<Item>(R"({"name":SECRET})"); });
  EXPECT_EQ(syntax.first, ErrorKind::JsonSyntax);
  for (const auto& [kind, message] : {misfit, key, syntax}) EXPECT_FALSE(Contains(message, "SECRET")) << message;
}

TEST(JsonRecords, SettingsChangeLongsAndKeys) {
  EXPECT_EQ(Write(Item{.Count = -5}, {.Int64AsText = true}), R"({"count":"-5","colour":0})");
  using Names = std::map<Colour, int>;
  // "red" and "0" are the same key, 0, and the later value wins. With strict keys the repetition
  // fails instead.
  EXPECT_EQ(Write(Read<Names>(R"({"red":1,"0":2,"5":3})")), R"({"Red":2,"Green":3})");
  EXPECT_EQ(FailureOf([] { Read<Names>(R"({"red":1,"0":2})", {.StrictNumericKeys = true}); }).first,
            ErrorKind::JsonMisfit);
}

TEST(JsonRecords, ReadFirstStopsAfterOneValue) {
  EXPECT_EQ(ReadFirst<Item>("\xEF\xBB\xBF{\"count\":3} x")->Count, 3);
  EXPECT_EQ(ReadFirst<int>("12 {"), 12);
  for (const char* text : {"", " \r\n", "\xEF\xBB\xBF", "null", "null ]"}) EXPECT_FALSE(ReadFirst<Item>(text)) << text;
  // What follows the first value is ignored, but the value itself must be complete.
  EXPECT_EQ(FailureOf([] { ReadFirst<Item>(R"({"count":3)"); }).first, ErrorKind::JsonSyntax);
  EXPECT_EQ(FailureOf([] { Read<Item>("{} x"); }).first, ErrorKind::JsonSyntax);
  EXPECT_EQ(TypeName<Item>(), "Item");
}

TEST(JsonRecords, WhatIsStoredIsListedWithTheRecordsThatItHolds) {
  using Shelves = std::map<std::string, std::vector<SavedItem>>;
  // SavedItem must be listed although it is stored only inside a vector in a map.
  EXPECT_EQ(ReadStored<Shelves>(WriteStored(Shelves{{"a", {{}}}})).at("a").size(), 1u);
  std::vector<std::string> names;
  for (const auto& record : StoredRecords()) names.push_back(record.Name);
  EXPECT_THAT(names, testing::Contains("SavedItem"));
  EXPECT_THAT(names, testing::Not(testing::Contains("Parcel"))) << "only what is stored";
}

TEST(JsonText, BrokenCharactersAreReplacedBothWays) {
  // The full pair becomes one character and the lone half U+FFFD. The escaped backslash leaves
  // plain text, and two halves in the wrong order give two replacements.
  EXPECT_EQ(Read<std::string>(R"("\ud83d\ude00 \ud83d \\ud83d \ude00\ud83d")"), "😀 \uFFFD \\ud83d \uFFFD\uFFFD");
  EXPECT_EQ(Read<std::string>("\"a\xFFz\""), "a\uFFFDz");
  EXPECT_EQ(Write("a\xFFz"), "\"a\uFFFDz\"");
}

TEST(JsonTree, IsBuiltAndWrittenInOrder) {
  Value tree = Object{{"z", 1}, {"list", Array{"a", 2.0, true, nullptr, Object{}, Array{}}}};
  tree.Set("a", std::optional<std::string>("x"));
  // Setting an existing name keeps its place at the front, whereas the new "a" above goes to the
  // end.
  tree.Set("z", INT64_MIN);
  EXPECT_EQ(tree.ToString(), R"({"z":-9223372036854775808,"list":["a",2.0,true,null,{},[]],"a":"x"})");
  EXPECT_EQ(Parse(tree.ToIndentedString()), tree);
  EXPECT_EQ(tree["z"].AsInt64(), INT64_MIN);
  // Looking into what is not there gives null at each step, so lookups can be chained.
  EXPECT_TRUE(tree["none"]["deeper"][3].IsNull());
  EXPECT_EQ(FailureOf([&] { tree["a"].AsInt64(); }).first, ErrorKind::JsonMisfit);
  // A repeated name keeps its first place and takes its last value.
  EXPECT_EQ(Parse(R"({"a":1,"b":2,"a":3})").ToString(), R"({"a":3,"b":2})");
  EXPECT_EQ(Parse(R"({"a":1.0,"b":2})"), Parse(R"({"b":2,"a":1})"));
  // As doubles these two would be equal, so whole numbers must be compared exactly.
  EXPECT_NE(Parse("9007199254740993"), Parse("9007199254740992"));
}

TEST(JsonTree, RefusesWhatIsNotOneValue) {
  // The long run of brackets goes far beyond the depth limit and must be refused without
  // exhausting the stack.
  for (const std::string& text : std::vector<std::string>{"", "{\"a\":}", "[1,]", "1 2", std::string(100'000, '[')}) {
    EXPECT_FALSE(TryParse(text)) << text.substr(0, 10);
  }
}

}  // namespace
}  // namespace quillmoor::json
