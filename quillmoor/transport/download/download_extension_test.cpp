/*
 * Runs the downloader against a local studio server and checks what ends up on disk, which
 * requests were sent and which progress was reported. The fixture puts a part file and its
 * validator in place, queues the server's replies, starts a batch of one file and waits for its
 * error, where none means success. Tests that need several files or their own server behaviour
 * call `DownloadAsync` themselves. The callbacks run on workers and write to the fixture's fields,
 * so a test reads these only once the batch has ended.
 */
#include "quillmoor/transport/download/download_extension.h"

#include <gmock/gmock.h>

#include "host/studio/studio_server.h"
#include "quillmoor/kit/http/output_file.h"
#include "quillmoor/kit/http/resumable_file.h"
#include "quillmoor/kit/settings.h"
#include "quillmoor/platform/base/action.h"
#include "quillmoor/platform/base/files.h"
#include "testing/platform/slow_link.h"
#include "testing/platform/temp_folder.h"
#include "testing/platform/wait.h"

namespace quillmoor::transport {
namespace {

using host::StudioReply;
using test::AwaitFailure;
using testing::ElementsAre;
using testing::IsEmpty;

// As long as one chunk of the downloader, so the percentages and the kept lengths expected below
// follow from it.
constexpr std::size_t kMiB = 1024 * 1024;

// Serves one remote body of 3 MiB and keeps one local path, which a test may download to several
// times in a row.
class DownloadTest : public testing::Test {
 protected:
  // Each piece starts with its own offset in the body, so bytes written at a wrong place do not
  // compare equal, as they would in a uniform filling.
  DownloadTest() {
    while (remote.size() < 3 * kMiB) remote += std::to_string(remote.size()) + std::string(1000, '.');
    remote.resize(3 * kMiB);
  }

  static StudioReply Ranged(int status, const std::string& range, std::string body = "") {
    return {.Status = status, .Headers = {{"Content-Range", "bytes " + range}}, .Body = std::move(body)};
  }

  // Resumes one file over `local`, kept with `validator` as an earlier try would have kept it, and gives the error.
  std::exception_ptr Resume(std::optional<std::string> local, const std::vector<StudioReply>& replies) {
    // An absent value removes the file, so that nothing of an earlier round in the same test is
    // continued by mistake.
    local ? ReplaceFile(path, *local) : RemoveFile(path);
    const auto validatorPath = kit::ResumableFile::ValidatorPath(path);
    validator ? ReplaceFile(validatorPath, *validator) : RemoveFile(validatorPath);
    return Download(replies);
  }

  // Resumes whatever is on disk.
  std::exception_ptr Download(const std::vector<StudioReply>& replies) {
    for (const auto& reply : replies) server.ReplyWith("/file", reply);
    // Makes `Count` and `LastRequest` speak of this download alone; the two resets below do the
    // same for the progress.
    server.ClearRequests();
    percentages.clear();
    completed = 0;
    const auto onProgress = [this](const auto& batch) {
      EXPECT_FALSE(IsMainThread());
      // The cast cuts off the fraction, so two thirds is listed as 66, and -1 stands for an absent
      // percentage.
      percentages.push_back(static_cast<int>(batch->DownloadProgress[0].ProgressPercentage.Get().value_or(-1)));
    };
    // One file gets one lane whatever the limit of 4, so the callbacks follow one another and
    // `percentages` needs no lock.
    return AwaitFailure(DownloadExtension::DownloadAsync(client, {{server.Url("/file"), path}}, true, 4, onProgress,
                                                         [this](const auto&) { ++completed; }));
  }

  bool Holds(const std::string& bytes) const { return ReadFileBytes(path) == bytes; }
  bool KeepsValidator() const { return FileExists(kit::ResumableFile::ValidatorPath(path)); }

  // Must stay declared before `path`, which is built from it.
  test::TempFolder folder;
  const std::filesystem::path path = folder / "file.bin";
  std::string remote;
  // Written beside the local file by `Resume`. A test sets it to another tag or a date, or empties
  // it to have no validator on disk.
  std::optional<std::string> validator = "\"1\"";
  host::StudioServer server;
  const std::shared_ptr<net::HttpClient> client = net::MakeWebClient(true);
  std::vector<int> percentages;
  std::atomic<int> completed = 0;
};

TEST_F(DownloadTest, ResumesOnlyAFileOfMoreThanTwoMebibytes) {
  EXPECT_FALSE(Resume(std::string(2 * kMiB, 'x'), {{.Body = remote}}));
  EXPECT_FALSE(server.LastRequest().Headers.Has("Range"));
  // Three full chunks of 1 MiB, and then an empty one: the third fills its buffer, so only one
  // more read shows that the body has ended.
  EXPECT_THAT(percentages, ElementsAre(33, 66, 100, 100));
  EXPECT_TRUE(Holds(remote));

  // One byte over the 2 MiB up to which a file is fetched anew, so this is the shortest part that
  // is continued.
  const auto cut = 2 * kMiB + 1;
  EXPECT_FALSE(Resume(remote.substr(0, cut), {Ranged(206, "2097153-3145727/3145728", remote.substr(cut))}));
  EXPECT_EQ(server.LastRequest().Header("Range"), "bytes=2097153-");
  EXPECT_EQ(server.LastRequest().Header("If-Range"), "\"1\"");
  // The remaining 1,048,575 bytes are one less than a chunk and come as a single report, which
  // counts the bytes already on disk and so is 100 at once.
  EXPECT_THAT(percentages, ElementsAre(100));
  EXPECT_TRUE(Holds(remote));
  EXPECT_FALSE(KeepsValidator());
}

// The local file is 4 MiB and the remote one 3 MiB, so a replacement that did not shorten the file
// would leave a tail and be noticed.
TEST_F(DownloadTest, AWholeFileInAnswerToARangeReplacesTheLocalOne) {
  for (const int status : {200, 203}) {
    EXPECT_FALSE(Resume(std::string(4 * kMiB, 'x'), {{.Status = status, .Body = remote}}));
    EXPECT_TRUE(Holds(remote));
  }
}

TEST_F(DownloadTest, AWrongRangeOrStatusLeavesTheFileUntouched) {
  const auto local = remote.substr(0, 2 * kMiB + 1);
  // A range that starts at 0 and not at the 2,097,153 asked for, a 206 that tells no range, and a
  // plain error.
  for (const auto& reply : {Ranged(206, "0-3145727/3145728", remote), {.Status = 206, .Body = "x"}, {.Status = 404}}) {
    EXPECT_TRUE(Resume(local, {reply}));
    EXPECT_TRUE(Holds(local));
    EXPECT_EQ(completed, 0);
  }
}

TEST_F(DownloadTest, AnUnsatisfiableRangeCompletesOnlyAFileOfTheKeptLength) {
  EXPECT_FALSE(Resume(remote, {Ranged(416, "*/3145728")}));
  // The kept file already has the length that the 416 tells, so no body is written and no chunk
  // reported, yet the file counts as completed.
  EXPECT_THAT(percentages, IsEmpty());
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(server.Count(), 1);
  EXPECT_FALSE(KeepsValidator());

  // Half of a file twice as long, which a 416 that tells no length, or another, must not complete.
  const auto whole = remote + remote;
  // The kept part has 3,145,728 bytes: the second reply tells one byte less, the third twice as
  // much. Each must lead to a second request, without a range, that fetches the whole file.
  for (const auto& reply : {StudioReply{.Status = 416}, Ranged(416, "*/3145727"), Ranged(416, "*/6291456")}) {
    EXPECT_FALSE(Resume(remote, {reply, {.Body = whole}}));
    EXPECT_EQ(server.Count(), 2);
    EXPECT_FALSE(server.LastRequest().Headers.Has("Range"));
    EXPECT_TRUE(Holds(whole));
    EXPECT_EQ(completed, 1);
  }

  // With nothing on disk there is nothing that a 416 could complete, so it is an ordinary failure
  // and no file is made.
  const auto error = Resume(std::nullopt, {Ranged(416, "*/3145728")});
  ASSERT_TRUE(ErrorAs<net::HttpError>(error));
  EXPECT_EQ(ErrorAs<net::HttpError>(error)->Status(), 416);
  EXPECT_FALSE(FileExists(path));
}

TEST_F(DownloadTest, AFileThatChangedOnTheHostIsFetchedAgainWhole) {
  const std::string changed(3 * kMiB, 'n');
  // The range itself is the one asked for, so only the header passed here can reveal that the
  // bytes belong to another file.
  const auto rest = [&](std::string_view name, std::string_view value) {
    return Ranged(206, "2097153-3145727/3145728", changed.substr(2 * kMiB + 1)).WithHeader(name, value);
  };
  const auto date = "Tue, 01 Dec 2026 10:00:00 GMT";
  struct Case {
    std::optional<std::string> Kept;
    std::vector<StudioReply> Replies;
    std::string IfRange;
  };
  // The host honours If-Range, or ignores it and sends the rest of its new file, or no validator was kept.
  for (const auto& [kept, replies, ifRange] : std::vector<Case>{
           {"\"1\"", {{.Body = changed}}, "\"1\""},
           {"\"1\"", {rest("ETag", "\"2\""), {.Body = changed}}, "\"1\""},
           {date, {rest("Last-Modified", "Wed, 02 Dec 2026 10:00:00 GMT"), {.Body = changed}}, date},
           {std::nullopt, {{.Body = changed}}, ""},
       }) {
    validator = kept;
    EXPECT_FALSE(Resume(remote.substr(0, 2 * kMiB + 1), replies));
    EXPECT_EQ(server.Requests()[0].Header("If-Range"), ifRange);
    // One request when the first answer is the whole file, two when a rest had to be refused
    // first.
    EXPECT_EQ(server.Count(), replies.size());
    EXPECT_TRUE(Holds(changed)) << ifRange;
    EXPECT_EQ(completed, 1);
  }
}

TEST_F(DownloadTest, AShortBodyFailsAndItsChunksStay) {
  const auto cut = 2 * kMiB + 1;
  // The range starts where it should but brings only two bytes of a file of 3 MiB. They are
  // written before the missing length makes the download fail.
  EXPECT_EQ(KindOf(Resume(remote.substr(0, cut), {Ranged(206, "2097153-2097154/3145728", remote.substr(cut, 2))})),
            ErrorKind::Io);
  EXPECT_TRUE(Holds(remote.substr(0, cut + 2)));

  server.Get("/file", [this](const auto&) { return StudioReply{.Body = remote}; });
  // Two full chunks are written; the 5 bytes of the third never fill its buffer and are lost with
  // the failed read, so 2 MiB stay.
  server.Cut("/file", 2 * kMiB + 5);
  EXPECT_EQ(KindOf(Resume(std::nullopt, {})), ErrorKind::Io);
  EXPECT_TRUE(Holds(remote.substr(0, 2 * kMiB)));
}

TEST_F(DownloadTest, AStalledOrTricklingBodyFailsWithATimeOutAndTheNextTryResumes) {
  const auto usual = kit::Settings::Current()->LongestDownloadStall;
  // The settings are shared with the other tests, so the usual value must come back even when an
  // assertion ends this one early.
  const ScopeExit restore(
      [usual] { kit::Settings::Edit([usual](auto& settings) { settings.LongestDownloadStall = usual; }); });
  kit::Settings::Edit([](kit::Settings& settings) { settings.LongestDownloadStall = std::chrono::seconds(1); });
  const auto whole = remote + remote;
  // Half of the 6 MiB is three full chunks. What trickles in afterwards never fills a fourth, so
  // both rounds leave the same part.
  const auto kept = whole.substr(0, 3 * kMiB);
  for (const bool trickles : {false, true}) {
    {
      // Sends the first half, and then nothing or a few bytes a second. A weak tag cannot be asked for a range by.
      const auto hold = trickles ? std::nullopt : std::optional(server.Hold("/file", host::HoldPoint::InsideBody, 1));
      const auto reply = StudioReply{.Body = whole}
                             .WithHeader("ETag", trickles ? "W/\"6\"" : "\"6\"")
                             .WithHeader("Last-Modified", "Tue, 01 Dec 2026 10:00:00 GMT");
      if (trickles) {
        server.Get("/file", [&](const auto&) { return reply; });
        server.Trickle("/file", 16);
      }
      const auto replies = trickles ? std::vector<StudioReply>{} : std::vector<StudioReply>{reply};
      EXPECT_EQ(KindOf(Resume(std::nullopt, replies)), ErrorKind::Timeout) << trickles;
    }
    EXPECT_TRUE(Holds(kept)) << trickles;
    // Not `Resume`, which would overwrite the part and the validator that the failed try left, and
    // these are what is tested here.
    EXPECT_FALSE(Download({Ranged(206, "3145728-6291455/6291456", whole.substr(kept.size()))}));
    EXPECT_EQ(server.LastRequest().Header("Range"), "bytes=3145728-");
    EXPECT_EQ(server.LastRequest().Header("If-Range"), trickles ? "Tue, 01 Dec 2026 10:00:00 GMT" : "\"6\"");
    EXPECT_TRUE(Holds(whole)) << trickles;
  }
}

TEST_F(DownloadTest, EveryFileEndsOverASlowLinkThatTheyShare) {
  // Twelve files, as many as download from a host at once, on 2,500 bytes a second. libcurl measures the rate once a
  // second, which makes a stall of a second too short to judge by.
  const auto usual = kit::Settings::Current()->LongestDownloadStall;
  const ScopeExit restore(
      [usual] { kit::Settings::Edit([usual](auto& settings) { settings.LongestDownloadStall = usual; }); });
  kit::Settings::Edit([](kit::Settings& settings) { settings.LongestDownloadStall = std::chrono::seconds(2); });
  server.Get("/*", [](const host::StudioRequest& request) {
    return StudioReply{.Body = request.Path + std::string(1250, '.')};
  });
  // The bodies come to some 15,000 bytes, so they take about six seconds together, far longer than
  // the stall allowed to each file.
  const test::SlowLink link(server.Port(), 2500);
  std::vector<DownloadExtension::UrlAndPath> files;
  for (int i = 0; i < 12; ++i) files.push_back({link.Url("/" + std::to_string(i)), folder / std::to_string(i)});
  // A limit of 16 is more than the twelve files, so each has a lane of its own and they compete
  // for the link from the start.
  const auto failure = AwaitFailure(DownloadExtension::DownloadAsync(client, files, true, 16));
  ASSERT_FALSE(failure) << MessageOf(failure);
  for (int i = 0; i < 12; ++i)
    EXPECT_EQ(ReadFileBytes(files[i].Path), "/" + std::to_string(i) + std::string(1250, '.'));
}

TEST_F(DownloadTest, AFileNamedLikeTheValidatorOfAnotherIsKeptWhole) {
  const auto notes = folder / "notes";
  const auto notesValidator = kit::ResumableFile::ValidatorPath(notes);
  const DownloadExtension::UrlAndPath first{server.Url("/notes.validator"), notesValidator};
  const DownloadExtension::UrlAndPath second{server.Url("/notes"), notes};
  // With one lane the files are fetched strictly in the order given, so both orders show that
  // neither file overwrites the other, whichever is written last.
  for (const auto& [batch, resume] : std::vector<std::pair<std::vector<DownloadExtension::UrlAndPath>, bool>>{
           {{first, second}, false}, {{first, second}, true}, {{second, first}, true}}) {
    server.ReplyWith("/notes.validator", StudioReply{.Body = "listed"}.WithHeader("ETag", "\"v\""));
    server.ReplyWith("/notes", StudioReply{.Body = remote}.WithHeader("ETag", "\"n\""));
    // A part of the second file that is long enough to continue, had its validator been kept.
    ReplaceFile(notes, remote.substr(0, 2 * kMiB + 1));
    server.ClearRequests();
    const auto failure = AwaitFailure(DownloadExtension::DownloadAsync(client, batch, resume, 1));
    ASSERT_FALSE(failure) << MessageOf(failure);
    EXPECT_EQ(ReadFileBytes(notesValidator), "listed") << resume;
    EXPECT_EQ(ReadFileBytes(notes), remote) << resume;
    EXPECT_FALSE(server.LastRequest("/notes").Headers.Has("Range")) << resume;
  }
}

// The folder is made before any transfer starts, so a validator for `notes` would find a folder in
// its place.
TEST_F(DownloadTest, AFileWhoseValidatorWouldBeAFolderOfTheBatchKeepsNone) {
  const auto notes = folder / "notes";
  const auto inside = kit::ResumableFile::ValidatorPath(notes) / "inside";
  server.ReplyWith("/notes", StudioReply{.Body = remote}.WithHeader("ETag", "\"n\""));
  server.ReplyWith("/inside", StudioReply{.Body = "inside"});
  const auto failure = AwaitFailure(DownloadExtension::DownloadAsync(
      client, {{server.Url("/notes"), notes}, {server.Url("/inside"), inside}}, true, 1));
  ASSERT_FALSE(failure) << MessageOf(failure);
  EXPECT_EQ(ReadFileBytes(notes), remote);
  EXPECT_EQ(ReadFileBytes(inside), "inside");
}

// Its validator would cost a flush for nothing.
TEST_F(DownloadTest, AFileTooShortToBeContinuedIsWrittenWithoutAValidator) {
  RemoveFile(path);
  RemoveFile(kit::ResumableFile::ValidatorPath(path));
  Guarded<std::vector<std::filesystem::path>> touched;
  // Subscribed only after the removals above, and followed by `Download` rather than `Resume`, so
  // that the list holds the download's own steps and not those of the preparation.
  const auto watching = BeforeFileStep().Subscribe(
      [&](FileStep, const std::filesystem::path& file) { touched.With([&](auto& paths) { paths.push_back(file); }); });
  EXPECT_FALSE(Download({StudioReply{.Body = "short"}.WithHeader("ETag", "\"s\"")}));
  EXPECT_TRUE(Holds("short"));
  EXPECT_THAT(touched.Get(), ElementsAre(path));
}

TEST_F(DownloadTest, ReportsEmptyAndUnknownTotals) {
  EXPECT_FALSE(Resume("old", {{}}));
  // A total of 0 is reported as 100, with no division by it, and the empty body still counts as
  // one chunk.
  EXPECT_THAT(percentages, ElementsAre(100));
  EXPECT_TRUE(Holds(""));

  for (const auto& reply : {StudioReply{.Body = remote, .Chunked = true}, StudioReply{.Body = remote}.Gzipped()}) {
    EXPECT_FALSE(Resume(std::nullopt, {reply}));
    // A chunked or compressed reply tells no length of the file, so the percentage stays absent
    // for the three full chunks and the empty one that ends the body.
    EXPECT_THAT(percentages, ElementsAre(-1, -1, -1, -1));
    EXPECT_TRUE(Holds(remote));
  }
}

TEST_F(DownloadTest, AFailingWriterEndsTheTransfer) {
  server.ReplyWith("/big", {.Body = remote, .Repeats = 100}, 3);
  const auto download = [&](std::filesystem::path to, DownloadExtension::ProgressCallback progress) {
    return AwaitFailure(DownloadExtension::DownloadAsync(client, {{server.Url("/big"), to}}, false, 1, progress));
  };
  // The callback throws after the first chunk is written, so 1 MiB stays at `path`; the last check
  // below relies on it.
  EXPECT_EQ(MessageOf(download(path, [](const auto&) { throw std::runtime_error("callback"); })), "callback");
  // On Linux this device can be opened, but each write to it fails as on a full disk.
  EXPECT_EQ(KindOf(download("/dev/full", {})), ErrorKind::Io);

  // Keeps the file open while another download tries to write to it, which must fail and leave the
  // first MiB as it was.
  const kit::OutputFile otherDownload(path, kMiB);
  EXPECT_EQ(KindOf(download(path, {})), ErrorKind::Io);
  EXPECT_TRUE(Holds(remote.substr(0, kMiB)));
}

TEST_F(DownloadTest, ABatchKeepsToItsLimitAndOutlastsABadFile) {
  server.Get("/*", [](const host::StudioRequest& request) { return StudioReply::Text(request.Path); });
  server.ReplyWith("/2", {.Status = 404});
  std::vector<DownloadExtension::UrlAndPath> files;
  for (const char name : std::string("0123456789"))
    files.push_back({server.Url("/") + name, folder / "a/b" / std::string{name}});
  // Holds the live progress object rather than a copy, so the counts read after the end are the
  // final ones.
  Guarded<std::shared_ptr<const DownloadExtension::BatchDownloadProgress>> seen;
  auto hold = server.Hold("*");

  const auto batch =
      DownloadExtension::DownloadAsync(client, files, true, 4, [&](auto progress) { seen.Set(progress); });

  test::WaitUntil([&] { return hold.Arrived() >= 4; });
  EXPECT_EQ(server.Count(), 4);
  // The lanes take files in order, so the four held requests are for 0 to 3, and the fifth file
  // has to wait for a lane.
  EXPECT_EQ(server.Count("/4"), 0);
  hold.Release();
  EXPECT_TRUE(ErrorAs<net::HttpError>(AwaitFailure(batch)));
  EXPECT_EQ(seen.Get()->TotalFiles, 10);
  // Only "/2" failed; its lane went on to the files after it.
  EXPECT_EQ(seen.Get()->CompletedFiles, 9);
  EXPECT_EQ(ReadFileBytes(files[9].Path), "/9");
}

TEST_F(DownloadTest, BadArgumentsFailBeforeAnyTransfer) {
  const DownloadExtension::UrlAndPath good{server.Url("/file"), path};
  // The path "bare" has no folder. Paths are checked before any lane starts, so the good file
  // ahead of it is not fetched either.
  EXPECT_TRUE(AwaitFailure(DownloadExtension::DownloadAsync(client, {good, {good.Url, "bare"}}, true, 4)));
  EXPECT_TRUE(AwaitFailure(DownloadExtension::DownloadAsync(client, {good}, true, 0)));
  EXPECT_TRUE(AwaitFailure(DownloadExtension::DownloadAsync(nullptr, {good}, true, 4)));
  // An empty batch has no lanes to wait for, so its task has already succeeded when the call
  // returns.
  EXPECT_TRUE(DownloadExtension::DownloadAsync(client, {}, true, 4).Succeeded());
  EXPECT_EQ(server.Count(), 0);
}

}  // namespace
}  // namespace quillmoor::transport
