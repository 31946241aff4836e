/*
 * Exercises the storage helpers on files in the fixture's folders and treats the log as part of
 * their behaviour, often down to the exact lines. The Storage fixture installs the file keys and
 * captures the log for each test. Digests, JSON validation and array wrapping need neither, so
 * their tests run without it.
 */
#include <gmock/gmock.h>

#include "quillmoor/kit/storage/crypt_util.h"
#include "quillmoor/kit/storage/file_util.h"
#include "quillmoor/kit/storage/hashes.h"
#include "quillmoor/kit/storage/json_utility_arrays.h"
#include "quillmoor/kit/storage/reflection_util.h"
#include "quillmoor/kit/storage/serialized_data.h"
#include "quillmoor/platform/engine/app.h"
#include "testing/kit/packaged_config.h"
#include "testing/platform/engine_fixture.h"
#include "testing/platform/file_fault.h"
#include "testing/platform/log_capture.h"
#include "testing/platform/wait.h"

namespace game {

// Its full name gives the file name game.save.data, and its short name appears in the load error.
struct Save {
  int Level = 1;
  std::optional<std::string> Name;
};
constexpr auto JsonFields(quillmoor::Tag<Save>) {
  return quillmoor::Fields(quillmoor::Field("level", &Save::Level), quillmoor::Field("name", &Save::Name));
}

}  // namespace game

namespace quillmoor::kit {
namespace {

using test::KindThrownBy;

class Storage : public test::EngineFixture {
 protected:
  Storage() { test::InstallFileKeys(); }

  const test::LogCapture _log;
  const std::string _data = App::PersistentDataPath();
  const std::string _file = _data + "/file";
};

TEST_F(Storage, WritesOnlyWhereTheAppMay) {
  // The sibling's name begins with the data folder's own, so a bare prefix comparison would accept
  // it. It is created so that the write cannot fail merely for want of a folder. The other path
  // starts inside the data folder and climbs out.
  CreateFolders(_data + "2");
  for (const auto& path : {_data + "/../x", _data + "2/x"}) {
    EXPECT_FALSE(FileUtil::WriteByte(path, "x") || FileUtil::Exists(path)) << path;
  }
  EXPECT_EQ(_log.Count("无法在非编辑器平台中向persistentDataPath以外的路径写入数据"), 2);
  EXPECT_FALSE(FileUtil::WriteFile(App::PackagedAssetsPath() + "/x", "x"));
  EXPECT_TRUE(_log.Contains("无法在非编辑器平台中向streamingAssetsPath写入数据"));

  EXPECT_EQ(FileUtil::GetMD5HashFromFile(_file), "");
  EXPECT_TRUE(FileUtil::WriteByte(_file, "abc"));
  EXPECT_EQ(FileUtil::GetMD5HashFromFile(_file), "900150983CD24FB0D6963F7D28E17F72");
  // The file side takes its first round from Md5OfFile and the text side takes both in memory, yet
  // they must agree.
  EXPECT_EQ(MD5::GetHashFromFile(_file, 2), MD5::GetHashFromString("abc", 2));
}

TEST_F(Storage, PlainJsonFilesReportTheirFailures) {
  EXPECT_EQ(KindThrownBy([&] { JsonUtil::LoadJson<game::Save>(_file); }), ErrorKind::NotFound);
  // A byte order mark alone counts as an empty file, though it is three bytes long.
  ReplaceFile(_file, "\xEF\xBB\xBF");
  EXPECT_FALSE(JsonUtil::LoadJson<game::Save>(_file));
  EXPECT_TRUE(_log.Contains("File content is empty:" + _file));
  ReplaceFile(_file, "{");
  EXPECT_EQ(KindThrownBy([&] { JsonUtil::LoadJson<game::Save>(_file); }), ErrorKind::JsonSyntax);
  JsonUtil::SaveJson(game::Save{}, _file);
  EXPECT_EQ(ReadFileBytes(_file), "{\n  \"level\": 1,\n  \"name\": null\n}");
}

TEST_F(Storage, AnEncryptedFileOpensWithTheFirstEightCharactersAndOutlivesAFailedSave) {
  // For a missing file the typed overload stays silent, while the untyped one below logs an error.
  EXPECT_FALSE(JsonUtil::LoadJsonWithCrypt<game::Save>(_file, "key"));
  EXPECT_THAT(_log.Lines(), testing::IsEmpty());
  EXPECT_TRUE(JsonUtil::LoadJsonWithCrypt(_file, "key").IsNull());
  EXPECT_EQ(_log.Lines(LogLevel::Error).size(), 1u);

  JsonUtil::SaveJsonWithCrypt(game::Save{.Level = 7}, _file, "12345678-one");
  const auto fullDisk = test::FailFileStep(FileStep::Write);
  // The failed save must leave the old file whole. Level 7 then opens with a password that shares
  // only its first eight characters with the one it was saved under.
  EXPECT_THROW(JsonUtil::SaveJsonWithCrypt(game::Save{}, _file, "12345678"), Error);
  EXPECT_EQ(JsonUtil::LoadJsonWithCrypt<game::Save>(_file, "12345678-two")->Level, 7);
}

TEST_F(Storage, TheInternalFolderIsAskedForEachTimeAndFallsBackToTheDataFolder) {
  const auto folder = JavaSide->MakeObject("java.io.File");
  folder->Returns("toString", "/private/files");
  JavaSide->Activity().Returns("getFilesDir", JavaObject(folder));
  EXPECT_EQ(FileUtil::InternalPersistentPath(), "/private/files");

  // The second call must meet this failure, which it would not if the first answer had been kept.
  JavaSide->Activity().Throws("getFilesDir", "no context");
  EXPECT_EQ(FileUtil::InternalPersistentPath(), _data);
  EXPECT_THAT(_log.Lines(LogLevel::Error), testing::ElementsAre(testing::HasSubstr("no context")));
}

TEST_F(Storage, TheFirstAskForTheInternalFolderClearsItOfWhatAKilledWriteLeft) {
  // Two folders down, so the clean-up has to look into subfolders.
  const auto leftover = Folder / "files" / "AntiAddiction" / ".Qx7p2B.tmp";
  CreateFolders(leftover.parent_path());
  ReplaceFile(leftover, "half");
  std::filesystem::last_write_time(leftover, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
  FileUtil::InternalPersistentPath();
  // The removal is posted to a worker, so the file may still be there when the call returns.
  RunUntil([&] { return !FileExists(leftover); });
}

TEST_F(Storage, RegisteredClassesAreFoundByNameAndByMarker) {
  struct Saved {};
  struct Chest : Component, Saved {};
  // Carries the marker only through Chest, which is enough for the dynamic_cast.
  struct LockedChest : Chest {};
  struct Spark : Component {};
  ComponentClasses::Register<Chest>("Game.Chest");
  ComponentClasses::Register<LockedChest>("Game.LockedChest");
  ComponentClasses::Register<Spark>("Game.Spark");

  EXPECT_THAT(ReflectionUtil::GetAllTypesWithAttribute<Saved>(),
              testing::ElementsAre("Game.Chest", "Game.LockedChest"));
  EXPECT_TRUE(dynamic_cast<Spark*>(ReflectionUtil::GetTypeInAllAssembly("Game.Spark").get()));
  // The lookup wants the whole registered name, including "Game.".
  EXPECT_FALSE(ReflectionUtil::GetTypeInAllAssembly("Spark"));
  EXPECT_THAT(_log.Lines(LogLevel::Error), testing::ElementsAre("Cannot Find Type Spark"));
}

TEST_F(Storage, SaveFilesHaveSlots) {
  using Saves = SerializedData<game::Save>;
  EXPECT_EQ(Saves::GetPath(3), FileUtil::InternalPersistentPath() + "/game.save3.data");
  // First use loads the file without a number, which does not exist yet, so this changes a new
  // record.
  Saves::data().Level = 5;
  EXPECT_TRUE(_log.Contains("Load Data Save Fail, Create New. "));
  // Writes level 5 to slot 3 but leaves -1 as the current index.
  Saves::Save(3);
  // The file without a number was never saved, so this replaces level 5 with a new record's 1.
  Saves::Load(-1);
  EXPECT_EQ(Saves::data().Level, 1);
  Saves::Load(3);
  ++Saves::data().Level;
  // Load(3) made slot 3 current, so a save without an index goes there, with 5 + 1 = 6.
  Saves::Save();
  EXPECT_EQ(JsonUtil::LoadJson<game::Save>(Saves::GetPath(3))->Level, 6);
}

TEST_F(Storage, CiphersGiveTheKnownTexts) {
  // The two passwords give the same key, as the character outside ASCII counts as a question mark.
  EXPECT_EQ(CryptUtil::EncryptDES("你好", "k中y"), "PTgZaNpjhzs=");
  EXPECT_EQ(CryptUtil::DecryptDES("PTgZaNpjhzs=", "k?y"), "你好");
  // The text has 22 characters and a '-', so it needs both the replacement and two '=' of padding.
  EXPECT_EQ(CryptUtil::DecryptAESBase64URL("Z0x-8454yr2c7JwSWCOmOQ", "0123456789abcdef"), "hello");
  // At index 5 the position term is 5 * 0, so the '@' is just 'a' ^ '!'.
  EXPECT_EQ(CryptUtil::EncryptXor("aaaaaaa", " !"), "AAEIQ@G");
  EXPECT_EQ(KindThrownBy([] { CryptUtil::EncryptXor("a", ""); }), ErrorKind::InvalidArgument);

  EXPECT_EQ(CryptUtil::ConvertBase64URL2Base64("ab-_c"), "ab+/c===");
  EXPECT_EQ(CryptUtil::DecodeBase64("5L2g"), "你");
  // The first call gives false, so the second runs too, and their error lines come in this order.
  EXPECT_FALSE(CryptUtil::DecodeBase64("") || CryptUtil::DecodeBase64("%%"));
  EXPECT_THAT(_log.Lines(), testing::ElementsAre("输入字符串为空或null。", "输入的字符串不是有效的Base64格式。"));
}

TEST(Hashes, GiveTheKnownValues) {
  // The pairs are not sorted, and an empty secret still adds its own MD5.
  EXPECT_EQ(CryptUtil::GetSignDefault({{"b", "1"}, {"a", "2"}}, ""),
            CryptUtil::GetMD5("b=1&a=2&d41d8cd98f00b204e9800998ecf8427e"));
  EXPECT_THAT(CryptUtil::GetSHA256(""), testing::StartsWith("E3B0C442"));
  // With no rounds the two input bytes are encoded themselves, as 6162 behind 28 zeros.
  EXPECT_EQ(MD5::GetHashFromString("ab", 0), "00000000000000000000000000006162");
  // A digest of 16 bytes makes 24 Base64 characters, so removing 2 takes off the "==" and removing
  // 25 must throw.
  EXPECT_EQ(MD5::GetBase64HashFromString("abc", 1, 2), "kAFQmDzST7DWlj99KOF/cg");
  EXPECT_EQ(KindThrownBy([] { MD5::GetBase64HashFromString("abc", 1, 25); }), ErrorKind::OutOfRange);
  EXPECT_EQ(StringHash::Hash("abc"), 0xF5D3E796);
}

TEST(JsonExtensions, OnlyAWholeObjectOrArrayIsValid) {
  // The ideographic space is no JSON white space, so it must be trimmed before parsing.
  for (const auto* text : {"\u3000 {\"a\": 1}\n", "[1, 2]"}) EXPECT_TRUE(JsonExtensions::IsValidJson(text)) << text;
  for (const auto* text : {"", " ", "7", "\"a\"", "{\"a\":}", "{} {}", "[1"}) {
    EXPECT_FALSE(JsonExtensions::IsValidJson(text)) << text;
  }
}

TEST(JsonUtilityArraysTest, AnArrayTravelsAsTheMemberItems) {
  // A braced list does not tell the compiler T, so it is spelled out.
  EXPECT_EQ(JsonUtilityArrays::ToJson<int>({1, 2}), R"({"Items":[1,2]})");
  EXPECT_EQ(JsonUtilityArrays::FromJson<int>(JsonUtilityArrays::ToJson<int>({1, 2}, true)), (std::vector{1, 2}));
}

}  // namespace
}  // namespace quillmoor::kit
