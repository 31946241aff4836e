#include <csignal>

#include <gmock/gmock.h>

#include "quillmoor/platform/async/threads.h"

namespace {

// Every test starts like a new process, whatever the one before left running.
class FreshStart : public testing::EmptyTestEventListener {
  void OnTestEnd(const testing::TestInfo&) override { quillmoor::ShutDownAsync(); }
};

}  // namespace

int main(int argc, char** argv) {
  std::signal(SIGPIPE, SIG_IGN);
  quillmoor::BindMainThread();
  testing::InitGoogleMock(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new FreshStart);
  return RUN_ALL_TESTS();
}
