/*
 * Runs the file operations on a real temporary folder and checks what is left on disk after
 * success, after a failure at each step and after a simulated kill. Errors are told apart by kind.
 */
#include "quillmoor/platform/base/files.h"

#include <gmock/gmock.h>

#include "testing/platform/file_fault.h"
#include "testing/platform/temp_folder.h"
#include "testing/platform/wait.h"

namespace quillmoor {
namespace {

using test::KindThrownBy;

class Files : public testing::Test {
 protected:
  auto FileCount() const { return std::distance(std::filesystem::directory_iterator(_folder.Path()), {}); }

  const test::TempFolder _folder;
  const std::filesystem::path _file = _folder / "file";
};

TEST_F(Files, AFailureAtAnyStepKeepsTheOldContentAndLeavesNothingBehind) {
  ReplaceFile(_file, "old");
  for (const auto step : {FileStep::Create, FileStep::Write, FileStep::Flush, FileStep::Rename}) {
    const auto fault = test::FailFileStep(step);
    EXPECT_EQ(KindThrownBy([&] { ReplaceFile(_file, "new"); }), ErrorKind::Io);
    EXPECT_EQ(ReadFileBytes(_file), "old");
    // Only the target itself: the temporary file of the failed attempt would make it 2.
    EXPECT_EQ(FileCount(), 1);
  }
}

TEST_F(Files, AStreamedReplacementShowsOnlyWhenCommitted) {
  AppendToFile(_file, "o");
  AppendToFile(_file, "ld");
  // Larger than the 32 KiB read buffer, so reading the result back takes several rounds.
  const std::string piece(50'000, 'x');
  FileReplacement replacement(_file);
  replacement.Write(piece);
  replacement.Write(piece);
  EXPECT_EQ(ReadFileBytes(_file), "old");
  replacement.Commit();
  EXPECT_TRUE(ReadFileBytes(_file) == piece + piece);
  EXPECT_EQ(FileCount(), 1);
}

TEST_F(Files, WhatKilledReplacementsLeftGoesAndAReplacementUnderWayStays) {
  namespace fs = std::filesystem;
  const auto earlierRun = fs::file_time_type::clock::now() - std::chrono::hours(1);
  const auto write = [&](const fs::path& path) {
    CreateFolders(path.parent_path());
    ReplaceFile(path, "half");
    // Backdated because ReplaceFile has just given the file the present time. The files in the
    // second list are therefore old enough to go, and only their names keep them.
    fs::last_write_time(path, earlierRun);
  };
  for (const auto* left : {".a1B2c3.tmp", "Privacy/deeper/.zZ09yY.tmp"}) write(_folder / left);
  for (const auto* kept : {"notes.tmp", ".abc.tmp", ".a1B2c3.tmp.old", "file"}) write(_folder / kept);
  FileReplacement underWay(_folder / "file");
  underWay.Write("new");

  RemoveLeftoverReplacements(_folder.Path());
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(_folder.Path())) {
    if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
  }
  std::ranges::sort(names);
  // The four kept files and the temporary one of `underWay`, whose random name cannot be listed
  // below. It has a leftover's name but is too young to be removed.
  ASSERT_EQ(names.size(), 5u);
  EXPECT_THAT(names, testing::IsSupersetOf({".a1B2c3.tmp.old", ".abc.tmp", "file", "notes.tmp"}));
  EXPECT_EQ(fs::status(_folder / "Privacy/deeper").permissions(), fs::perms::owner_all);
  underWay.Commit();
  EXPECT_EQ(ReadFileBytes(_folder / "file"), "new");
}

TEST_F(Files, TellAMissingFileFromAnUnreadableOne) {
  EXPECT_EQ(KindThrownBy([&] { ReadFileBytes(_file); }), ErrorKind::NotFound);
  // The parent of the target does not exist, so the temporary file cannot be created there.
  EXPECT_EQ(KindThrownBy([&] { ReplaceFile(_file / "below", ""); }), ErrorKind::NotFound);
  // A folder can be opened for reading; it is the read that fails.
  EXPECT_EQ(KindThrownBy([&] { ReadFileBytes(_folder.Path()); }), ErrorKind::Io);
  // Cut at the zero byte, the path would name `_file` and the append would create it.
  EXPECT_EQ(KindThrownBy([&] { AppendToFile(_file.string() + '\0' + ".png", ""); }), ErrorKind::Io);
  EXPECT_NO_THROW(RemoveFile(_file));
  EXPECT_FALSE(FileExists(_folder.Path()));
}

TEST(IsInsideFolder, GoesByWholeNormalisedNames) {
  for (const auto* folder : {"/app/data", "/app/data/", "/app/./data"}) {
    // The second path normalises to "/app/data/..x", whose last part is a plain name and not a
    // step upwards.
    for (const auto* path : {"/app/data/x", "/app//data/a/../..x", "/app/other/../data/x"}) {
      EXPECT_TRUE(IsInsideFolder(path, folder)) << path << " in " << folder;
    }
    // The third shares the letters of "/app/data" but not the whole name, and the fifth is
    // relative while the folder is absolute.
    for (const auto* path : {"/app/data", "/app/data/", "/app/data2/x", "/app/data/../x", "app/data/x", ""}) {
      EXPECT_FALSE(IsInsideFolder(path, folder)) << path << " in " << folder;
    }
  }
  EXPECT_FALSE(IsInsideFolder("x", ""));
}

}  // namespace
}  // namespace quillmoor
