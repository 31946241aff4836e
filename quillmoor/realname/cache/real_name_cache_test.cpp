#include "quillmoor/kit/settings.h"
#include "quillmoor/kit/storage/crypt_util.h"
#include "quillmoor/platform/base/files.h"
#include "quillmoor/realname/cache/real_name_cache_manager.h"
#include "testing/kit/packaged_config.h"
#include "testing/platform/engine_fixture.h"

namespace quillmoor::realname {
namespace {

using kit::CryptUtil;

class RealNameCacheTest : public test::EngineFixture {
 protected:
  RealNameCacheTest() {
    test::InstallFileKeys();
    UseKey("sixkey");
  }

  static void UseKey(std::string_view key) {
    kit::Settings::Edit([key](kit::Settings& settings) {
      settings.RealNameCacheKeyMask = "amask123";
      settings.ScrambledRealNameCacheKey = CryptUtil::EncryptXor(key, settings.RealNameCacheKeyMask);
    });
  }

  std::string PlainText() const { return json::Parse(CryptUtil::DecryptDES(ReadFileText(Path), "sixkey")).ToString(); }

  RealNameCacheManager& Cache = RealNameCacheManager::Instance();
  std::string Path = RealNameCacheManager::PathOf("Folder", "Cache");
};

TEST_F(RealNameCacheTest, TheFilesKeepTheirFormat) {
  Cache.SaveRealNameCacheData(
      {.Version = "5", .Tag = "T", .DataFrom = DataFrom::QuillmoorServer, .BirthDay = -1, .Uid = "7"}, Path);
  EXPECT_EQ(PlainText(), R"({"Datas":{"7":{"IdCardNumber":null,"Version":"5","Tag":"T","DataFrom":2,"BirthDay":-1,)"
                         R"("Name":null,"Uid":"7","LastUpdateTime":0,"Extra":null}}})");

  Cache.SaveAntiAddictionCacheData({"5", "T", "7", 1.5, 9, {{1, 2, 3, 4}}, {}}, Path);
  EXPECT_EQ(
      PlainText(),
      R"({"Datas":{"7":{"Version":"5","Tag":"T","Uid":"7","MonthPurchaseAmount":1.5,"PurchaseMonthUnix":9,)"
      R"("PlaytimeRecords":[{"HasReportedTimes":1,"StartUnix":2,"EndUnix":3,"Playtime":4}],"PurchaseRecords":[]}}})");
}

TEST_F(RealNameCacheTest, ASaveKeepsTheOtherUsersUnlessTheFileIsUnreadable) {
  EXPECT_FALSE(Cache.LoadRealNameCacheDataByUid("1", Path));
  Cache.SaveRealNameCacheData({.Name = "A", .Uid = "1"}, Path);
  Cache.SaveRealNameCacheData({.Name = "B", .Uid = "2"}, Path);
  EXPECT_EQ(Cache.LoadRealNameCacheDataByUid("1", Path).value().Name, "A");

  UseKey("others");
  EXPECT_FALSE(Cache.LoadRealNameCacheDataByUid("1", Path));
  EXPECT_TRUE(Log.Contains("LoadRealNameCacheData error: ", LogLevel::Error));
  Cache.SaveRealNameCacheData({.Uid = "3"}, Path);
  EXPECT_EQ(Cache.LoadRealNameCacheData(Path).value().Datas.size(), 1u);
  EXPECT_FALSE(Log.Contains("sixkey") || Log.Contains("others"));

  ReplaceFile(Path, CryptUtil::EncryptDES(R"({"Datas":{"1":null}})", "others"));
  EXPECT_FALSE(Cache.LoadRealNameCacheDataByUid("1", Path));
  EXPECT_TRUE(Log.Contains("RealNameCacheDataItem is null, but uid key exist in cache data"));
}

TEST(CacheVersionTest, OnlyNumbersUpToFiveAreUnderstood) {
  for (const char* version : {"4", "5"}) EXPECT_TRUE(IsCompatibleCacheVersion(version));
  for (const char* version : {"6", "10", "five", ""}) EXPECT_FALSE(IsCompatibleCacheVersion(version));
}

}  // namespace
}  // namespace quillmoor::realname
