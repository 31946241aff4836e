#include <csignal>
#include <filesystem>
#include <string>

#include <gmock/gmock.h>

#include "quillmoor/platform/async/threads.h"
#include "quillmoor/platform/json/stored.h"

namespace {

// Every test starts like a new process, whatever the one before left running.
class FreshStart : public testing::EmptyTestEventListener {
  void OnTestEnd(const testing::TestInfo&) override { quillmoor::ShutDownAsync(); }
};

// Holds each record that the program stores (see json/stored.h) to its field table, with every record that it holds: a
// member without a field would be lost at every save. Each program checks those that it links.
class StoredRecordsHaveTheirFields : public testing::Test {
  void TestBody() override {
    for (const auto& record : quillmoor::json::StoredRecords()) {
      EXPECT_THAT(record.MembersWithoutField(), testing::IsEmpty()) << record.Name;
    }
  }
};

void CheckStoredRecords(const char* program) {
  if (quillmoor::json::StoredRecords().empty()) return;
  const auto name = "EveryMemberHasAFieldIn_" + std::filesystem::path(program).filename().string();
  testing::RegisterTest("StoredRecords", name.c_str(), nullptr, nullptr, __FILE__, __LINE__,
                        []() -> testing::Test* { return new StoredRecordsHaveTheirFields; });
}

}  // namespace

int main(int argc, char** argv) {
  std::signal(SIGPIPE, SIG_IGN);
  quillmoor::BindMainThread();
  testing::InitGoogleMock(&argc, argv);
  CheckStoredRecords(argv[0]);
  testing::UnitTest::GetInstance()->listeners().Append(new FreshStart);
  return RUN_ALL_TESTS();
}
