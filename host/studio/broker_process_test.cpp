#include "host/studio/broker_process.h"

#include <csignal>

#include <gmock/gmock.h>

#include "quillmoor/platform/base/files.h"
#include "testing/platform/temp_folder.h"
#include "testing/platform/wait.h"

namespace quillmoor::host {
namespace {

TEST(BrokerProcess, ComesBackOnTheSamePort) {
  BrokerProcess broker;
  const auto port = broker.Port();
  for (const auto end : {&BrokerProcess::Stop, &BrokerProcess::Kill}) {
    EXPECT_TRUE(broker.PublishText("c/a", "up"));
    (broker.*end)();
    EXPECT_FALSE(broker.PublishText("c/a", "down"));
    broker.Start();
  }
  broker.Restart();
  EXPECT_TRUE(broker.PublishText("c/a", "up"));
  EXPECT_EQ(broker.Port(), port);
}

TEST(BrokerProcess, TellsAMissingProgramFromOneThatFails) {
  EXPECT_EQ(test::KindThrownBy([] { BrokerProcess("no-such-broker"); }), ErrorKind::NotFound);
  EXPECT_EQ(test::KindThrownBy([] { BrokerProcess("false"); }), ErrorKind::Io);
}

TEST(BrokerProcess, GivesUpOnOneThatNeverBecomesReady) {
  const test::TempFolder folder;
  const auto program = folder / "stalling-broker";
  ReplaceFile(program, "#!/bin/sh\necho 'mosquitto starting'\nexec sleep 60\n");
  std::filesystem::permissions(program, std::filesystem::perms::owner_all);
  try {
    BrokerProcess broker(program, std::chrono::milliseconds(300));
    FAIL() << "the broker counts as ready";
  } catch (const Error& error) {
    EXPECT_EQ(error.Kind(), ErrorKind::Timeout);
    EXPECT_STREQ(error.what(), "The broker was not ready within 0.3 s; it last said \"mosquitto starting\".");
  }
}

TEST(BrokerProcess, DiesWithAParentThatIsKilled) {
  std::uint16_t port = 0;
  const auto keepPort = [&port](const std::string& said) { return (port = std::stoi(said)) != 0; };
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        const BrokerProcess broker;
        std::fprintf(stderr, "%d", broker.Port());
        std::raise(SIGKILL);
      },
      testing::KilledBySignal(SIGKILL), testing::Truly(keepPort));
  test::WaitUntil([&] { return MqttSocket::ConnectTo(port).Descriptor() < 0; });
}

}  // namespace
}  // namespace quillmoor::host
