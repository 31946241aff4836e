#include "quillmoor/kit/http/http_files.h"

#include <random>
#include <ranges>

#include <gmock/gmock.h>
#include <sys/resource.h>

#include "host/studio/studio_server.h"
#include "quillmoor/kit/http/file_sync.h"
#include "quillmoor/kit/http/output_file.h"
#include "quillmoor/kit/settings.h"
#include "quillmoor/kit/storage/crypt_util.h"
#include "quillmoor/platform/base/files.h"
#include "quillmoor/platform/base/text.h"
#include "quillmoor/platform/engine/app.h"
#include "quillmoor/platform/net/url.h"
#include "testing/platform/engine_fixture.h"
#include "testing/platform/log_capture.h"
#include "testing/platform/slow_link.h"
#include "testing/platform/wait.h"

namespace quillmoor::kit {
namespace {

using host::StudioReply;
using testing::Each;
using testing::Pair;
using enum FileSync::FileSyncResult;

// Contents by path.
using Tree = std::map<std::string, std::string>;

class HttpFiles : public test::EngineFixture {
 protected:
  void Serve(const std::string& name, const std::string& content) {
    _server.Get("/pack/" + name, [content](const host::StudioRequest& request) {
      if (request.Header("If-None-Match") == ToUpper(CryptUtil::GetMD5(content))) return StudioReply{.Status = 304};
      return StudioReply::Text(content).Gzipped();
    });
  }

  void Publish(const Tree& files) {
    json::Array entries;
    for (const auto& [path, content] : files) {
      entries.push_back(json::Object{{"path", path}, {"md5", CryptUtil::GetMD5(content)}});
      Serve(ReplaceAll(path, "\\", "/"), content);
    }
    Serve("manifest.json", json::Value(json::Object{{"files", entries}}).ToString());
  }

  void Keep(const Tree& files) {
    for (const auto& [path, content] : files) {
      CreateFolders((_root / path).parent_path());
      ReplaceFile(_root / path, content);
    }
  }

  // All but the manifest at the top.
  Tree LocalFiles() const {
    Tree files;
    for (const auto& found : std::filesystem::recursive_directory_iterator(_root)) {
      if (found.is_regular_file()) files[found.path().lexically_relative(_root)] = ReadFileBytes(found.path());
    }
    files.erase("manifest.json");
    return files;
  }

  FileSync::Results Sync() { return Await(FileSync::SyncFileWithServer(_server.Url("/"), "/pack/")); }

  host::StudioServer _server;
  const test::LogCapture _log;
  const std::filesystem::path _root = App::PersistentDataPath() + "/pack";
};

TEST_F(HttpFiles, ABrokenDownloadIsRepeatedAndKeepsTheOldFile) {
  const std::string content(3 * 64 * 1024, 'x');
  Keep({{"a", "old"}});
  Serve("a", content);
  _server.Cut("/pack/a", 40, 5);
  const auto download = [&](int retry) {
    return Await(HttpDownload::Download(_server.Url("/pack/a"), _root / "a", false, retry));
  };
  EXPECT_FALSE(download(3) || download(0));
  EXPECT_EQ(_server.Count(), 4);
  EXPECT_EQ(LocalFiles(), (Tree{{"a", "old"}}));
  EXPECT_TRUE(download(2));
  EXPECT_TRUE(LocalFiles() == (Tree{{"a", content}}));
}

TEST_F(HttpFiles, AStalledDownloadFailsWithATimeOutAndKeepsTheOldFile) {
  Settings::Edit([](Settings& settings) { settings.LongestDownloadStall = std::chrono::seconds(1); });
  Keep({{"a", "old"}});
  Serve("a", std::string(1024 * 1024, 'x'));
  const auto hold = _server.Hold("/pack/a", host::HoldPoint::InsideBody);
  EXPECT_FALSE(Await(HttpDownload::Download(_server.Url("/pack/a"), _root / "a", false)));
  EXPECT_TRUE(_log.Contains("The reply delivered less than 32 bytes a second for 1 s"));
  EXPECT_EQ(LocalFiles(), (Tree{{"a", "old"}}));
}

TEST_F(HttpFiles, UploadsOneFormPartAndThrowsOnFailure) {
  Keep({{"dir\\报告.bin", std::string("a\0b", 3)}});
  _server.Post("/up", [](const auto&) { return StudioReply::Text("收到"); });
  EXPECT_EQ(HttpUpload::Upload(_server.Url("/up"), _root / "dir\\报告.bin"), "收到");

  const auto request = _server.LastRequest();
  const auto boundary = Split(request.Header("Content-Type"), '=').back();
  EXPECT_THAT(request.Header("Content-Type"),
              testing::MatchesRegex("multipart/form-data;charset=utf-8;boundary=[0-9A-F]{15}"));
  EXPECT_EQ(request.Body,
            "\r\n--" + boundary + "\r\nContent-Disposition:form-data;name=\"file\";filename=\"报告.bin\"" +
                "\r\nContent-Type:application/octet-stream\r\n\r\na" + '\0' + "b\r\n--" + boundary + "--\r\n");
  EXPECT_THROW(HttpUpload::Upload(_server.Url("/missing"), _root / "dir\\报告.bin"), net::HttpError);
  EXPECT_THROW(HttpUpload::Upload(_server.Url("/up"), _root / "missing"), Error);
}

TEST_F(HttpFiles, ASyncMirrorsTheFolderAndTheNextFetchesNothing) {
  Keep({{"old.txt", "x"}, {"sub/manifest.json", "kept"}});
  Publish({{"a.txt", "hello"}, {"sub\\b.txt", "b"}, {"c", "c"}, {"c_2", "c2"}, {"c_2_2/d", ""}});
  const auto first = Sync();
  EXPECT_THAT(first, testing::AllOf(testing::SizeIs(5), Each(Pair(testing::_, Downloaded))));
  EXPECT_TRUE(FileSync::IsSyncSuccessful(first) && first.contains(_root / "sub/b.txt"));
  const Tree mirrored = {{"a.txt", "hello"}, {"sub/b.txt", "b"}, {"c", "c"},
                         {"c_2", "c2"},      {"c_2_2/d", ""},    {"sub/manifest.json", "kept"}};
  EXPECT_EQ(LocalFiles(), mirrored);

  _server.ClearRequests();
  EXPECT_THAT(Sync(), testing::AllOf(testing::SizeIs(5), Each(Pair(testing::_, UpToDate))));
  EXPECT_EQ(_server.Count(), 1);
  EXPECT_TRUE(_log.Contains("File not changed: " + (_root / "manifest.json").string()));
  EXPECT_EQ(LocalFiles(), mirrored);
}

TEST_F(HttpFiles, ThousandsOfFilesSyncUnderTheDescriptorLimitOfAnOlderPhone) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  constexpr int kFiles = 3000;
  const auto syncUnderTheLimit = [&] {
    const rlimit limit{.rlim_cur = 1024, .rlim_max = 1024};
    setrlimit(RLIMIT_NOFILE, &limit);
    Tree files;
    for (int i = 0; i < kFiles; ++i) files[fmt::format("f/{}", i)] = std::to_string(i);
    Publish(files);
    const auto results = Sync();
    const auto landed = std::ranges::count(results | std::views::values, Downloaded);
    fmt::print(stderr, "{} of {} files landed\n", landed, kFiles);
    std::_Exit(landed == kFiles && LocalFiles() == files ? 0 : 1);
  };
  const auto allLanded = fmt::format("{0} of {0} files landed", kFiles);
  EXPECT_EXIT(syncUnderTheLimit(), testing::ExitedWithCode(0), allLanded);
}

TEST_F(HttpFiles, FilesAndFoldersMayTradeNamesAndANameNeedNotFitAUrl) {
  Keep({{"a/b/c", "was a folder"}, {"d", "was a file"}});
  const Tree files = {{"a", "1"}, {"d/e", "2"}, {"a#1 你.txt", "3"}};
  Publish(files);
  Serve(net::EscapeUrlData("a#1 你.txt"), "3");
  EXPECT_TRUE(FileSync::IsSyncSuccessful(Sync()));
  EXPECT_EQ(LocalFiles(), files);
}

TEST_F(HttpFiles, AFileThatFailsKeepsItsContentWhileTheOthersSync) {
  Keep({{"a", "old"}});
  Publish({{"a", "new"}, {"b", "b"}});
  _server.ReplyWith("/pack/a", StudioReply::Text("down", 503), 4);
  EXPECT_THAT(Await(FileSync::Refresh(_server.Url(), "pack")), testing::ElementsAre(_root / "b"));
  EXPECT_EQ(_server.Count("/pack/a"), 2);
  EXPECT_FALSE(FileSync::IsSyncSuccessful(Sync()));
  EXPECT_EQ(LocalFiles(), (Tree{{"a", "old"}, {"b", "b"}}));
}

TEST_F(HttpFiles, EveryFileSyncsOverASlowLinkThatTheyShare) {
  // Twelve files, as many as download from a host at once, on 2,500 bytes a second, with a stall long enough for
  // libcurl's rate, which it measures once a second.
  Settings::Edit([](Settings& settings) { settings.LongestDownloadStall = std::chrono::seconds(2); });
  std::minstd_rand noise;
  Tree files;
  for (int i = 0; i < 12; ++i) {
    auto& content = files[fmt::format("f{}", i)];
    while (content.size() < 1250) content += static_cast<char>(noise());
  }
  Publish(files);
  const test::SlowLink link(_server.Port(), 2500);
  const auto results = Await(FileSync::SyncFileWithServer(link.Url("/"), "pack"));
  EXPECT_THAT(results, testing::AllOf(testing::SizeIs(12), Each(Pair(testing::_, Downloaded))));
  EXPECT_TRUE(LocalFiles() == files);
}

TEST_F(HttpFiles, AFileThatBreaksOffGoesOnFromThePiecesItKept) {
  std::string content(200 * 1024, 'x');
  for (std::size_t i = 0; i < content.size(); i += 1000) content.replace(i, 6, std::to_string(100000 + i));
  const auto md5 = CryptUtil::GetMD5(content);
  Serve("manifest.json",
        json::Value(json::Object{{"files", json::Array{json::Object{{"path", "a"}, {"md5", md5}}}}}).ToString());
  _server.Get("/pack/a", [content](const host::StudioRequest& request) {
    const auto from = std::stoul(Split(request.Header("Range").append("=0-"), '=')[1]);
    auto reply = StudioReply{.Status = from ? 206 : 200, .Body = content.substr(from)}.WithHeader("ETag", "\"a1\"");
    return from ? reply.WithHeader("Content-Range",
                                   fmt::format("bytes {}-{}/{}", from, content.size() - 1, content.size()))
                : reply;
  });
  _server.Cut("/pack/a", 150 * 1024);
  EXPECT_THAT(Sync(), testing::ElementsAre(Pair(_root / "a", Downloaded)));
  const auto tries = _server.Requests("/pack/a");
  ASSERT_EQ(tries.size(), 2);
  EXPECT_EQ(tries[1].Header("Range"), "bytes=131072-");
  EXPECT_EQ(tries[1].Header("If-Range"), "\"a1\"");
  EXPECT_TRUE(LocalFiles() == (Tree{{"a", content}}));
}

TEST_F(HttpFiles, ARestThatEndsBeforeTheFileDoesFailsAndCanBeContinued) {
  Keep({{"a", "abc"}, {"a.validator", "\"a1\""}});
  _server.ReplyWith("/pack/a", StudioReply{.Status = 206, .Body = "de"}
                                   .WithHeader("ETag", "\"a1\"")
                                   .WithHeader("Content-Range", "bytes 3-4/10"));
  EXPECT_FALSE(Await(HttpDownload::DownloadResuming(_server.Url("/pack/a"), _root / "a")));
  EXPECT_EQ(_server.LastRequest().Header("Range"), "bytes=3-");
  EXPECT_EQ(LocalFiles(), (Tree{{"a", "abcde"}, {"a.validator", "\"a1\""}}));
}

TEST_F(HttpFiles, NothingIsWrittenOrReadThroughALinkInTheFolder) {
  namespace fs = std::filesystem;
  const fs::path outside = App::PersistentDataPath() + "/outside";
  Keep({{"fine", "old"}});
  CreateFolders(outside);
  ReplaceFile(outside / "target", "theirs");
  fs::create_directory_symlink(outside, _root / "link");
  fs::create_symlink(outside / "target", _root / "file");
  Publish({{"link/planted.so", "code"}, {"file", "ours"}, {"fine", "new"}});

  EXPECT_THAT(Sync(), testing::ElementsAre(Pair(_root / "file", DownloadFailed), Pair(_root / "fine", Downloaded),
                                           Pair(_root / "link/planted.so", DownloadFailed)));
  EXPECT_FALSE(fs::exists(outside / "planted.so"));
  EXPECT_EQ(ReadFileBytes(outside / "target"), "theirs");
  EXPECT_EQ(_server.Count("/pack/file") + _server.Count("/pack/link/planted.so"), 0);
  EXPECT_EQ(_log.Count("passes through the link"), 2);

  // A link planted in a download's own place is not followed either.
  EXPECT_EQ(test::KindThrownBy([&] { OutputFile(_root / "file", 0); }), ErrorKind::Io);
  EXPECT_EQ(ReadFileBytes(outside / "target"), "theirs");
}

TEST_F(HttpFiles, ABadManifestTouchesNothing) {
  Keep({{"a", "kept"}});
  EXPECT_FALSE(FileSync::IsSyncSuccessful(Sync()));
  EXPECT_EQ(_server.Count(), 3);

  std::vector<std::string> manifests = {"{}", "", "<html>", R"({"files": null})", R"({"files": [null]})"};
  for (const auto* path : {"../evil", R"(sub\\..\\..\\evil)", "/abs", "sub/..", "sub/", R"(a\u0000b)"}) {
    manifests.push_back(fmt::format(R"({{"files": [{{"path": "fine"}}, {{"path": "{}"}}]}})", path));
  }
  for (const auto& manifest : manifests) {
    const test::LogCapture log;
    Serve("manifest.json", manifest);
    EXPECT_TRUE(Sync().empty() && log.Contains("[FileSync]Failed parsing manifest")) << manifest;
  }
  Settings::Edit([](Settings& settings) { settings.MostReplyBytes = 1024; });
  Tree many;
  for (int i = 0; i < 30; ++i) many[std::to_string(i)] = "";
  Publish(many);
  EXPECT_TRUE(Sync().empty() && _log.Contains("is longer than its limit of 1024 bytes"));

  Publish({{"b", "1"}, {"./b", "2"}});
  EXPECT_THROW(Sync(), Error);
  EXPECT_EQ(_server.Count(), _server.Count("/pack/manifest.json"));
  EXPECT_EQ(LocalFiles(), (Tree{{"a", "kept"}}));
}

}  // namespace
}  // namespace quillmoor::kit
