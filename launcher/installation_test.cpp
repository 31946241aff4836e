/*
 * Runs several installations on one temporary folder, to check that the lock keeps a second one
 * out and that the log is handed on from run to run.
 */
#include "launcher/installation.h"

#include <gmock/gmock.h>

#include "quillmoor/platform/base/files.h"
#include "quillmoor/platform/base/log.h"
#include "testing/platform/temp_folder.h"
#include "testing/platform/wait.h"

namespace quillmoor::launcher {
namespace {

TEST(Installation, IsUsedByOneLauncherAtATime) {
  const test::TempFolder folder;
  {
    const Installation first(folder.Path());
    // Another phone name does not help, as the lock is on the whole folder. flock belongs to the
    // opened file, so two installations conflict even within one process.
    EXPECT_EQ(test::KindThrownBy([&] { Installation(folder.Path(), "tour-phone"); }), ErrorKind::InvalidOperation);
  }
  // The first installation has ended with its block, which closed the descriptor.
  EXPECT_EQ(test::KindThrownBy([&] { Installation(folder.Path()); }), std::nullopt);
}

TEST(Installation, KeepsTheLastRunsLogBesideItsOwn) {
  const test::TempFolder folder;
  {
    const Installation crashed(folder.Path());
    LogInfo("the last words");
  }
  const Installation next(folder.Path());
  EXPECT_THAT(ReadFileText(next.PreviousLogFile()), testing::HasSubstr("the last words"));
  EXPECT_THAT(ReadFileText(next.LogFile()), testing::Not(testing::HasSubstr("the last words")));
}

}  // namespace
}  // namespace quillmoor::launcher
