/*
 * Starts the current test again as a child process and talks with it in lines over a socket pair.
 * The parent keeps one end as a LineChannel, and Spawn hands the other to the child and closes the
 * parent's copy. Kill ends the child and reaps it, and the destructor calls it before the members
 * go, so the temporary folder is removed only once nothing runs in it.
 */
#include "testing/platform/test_process.h"

#include <cerrno>
#include <csignal>

#include <fmt/core.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "quillmoor/platform/base/action.h"
#include "quillmoor/platform/base/error.h"

namespace quillmoor::test {
namespace {

constexpr int kPatienceMilliseconds = 60'000;

std::pair<int, int> SocketPair() {
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) throw Error(ErrorKind::Io, "No socket is free.");
  return {ends[0], ends[1]};
}

// Runs this program again on the current test alone. It gets `channel` as kChannel and none of our other descriptors,
// which all close on exec.
pid_t Spawn(const std::vector<std::string>& environment, int channel, const TempFolder& temporary) {
  // The parent must not keep the child's end open, whether or not the start succeeds. Otherwise
  // Receive would see no end of the stream when the child dies, and would wait for its timeout.
  const ScopeExit closing([&] { close(channel); });
  const auto test = testing::UnitTest::GetInstance()->current_test_info();
  const auto filter = fmt::format("--gtest_filter={}.{}", test->test_suite_name(), test->name());
  const char* arguments[] = {"test_process", filter.c_str(), "--gtest_brief=1", nullptr};
  auto variables = environment;
  variables.push_back("TMPDIR=" + temporary.Path().string());
  // These point into the strings of `variables`, which must not change from here until the process
  // has started.
  std::vector<char*> texts;
  for (auto& variable : variables) texts.push_back(variable.data());
  texts.push_back(nullptr);

  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  // The duplicate does not inherit close-on-exec, so this descriptor alone survives into the new
  // program.
  posix_spawn_file_actions_adddup2(&files, channel, TestProcess::kChannel);
  pid_t id = 0;
  const int error = posix_spawn(&id, "/proc/self/exe", &files, nullptr, const_cast<char**>(arguments), texts.data());
  posix_spawn_file_actions_destroy(&files);
  if (error != 0) throw Error(ErrorKind::Io, fmt::format("Could not start the test again: error {}.", error));
  return id;
}

}  // namespace

LineChannel::~LineChannel() {
  close(_descriptor);
}

bool LineChannel::Send(std::string_view line) const {
  const auto bytes = std::string(line) + '\n';
  // MSG_NOSIGNAL turns a closed far end into a false result, where a SIGPIPE would end the test
  // program.
  return TEMP_FAILURE_RETRY(send(_descriptor, bytes.data(), bytes.size(), MSG_NOSIGNAL)) ==
         static_cast<ssize_t>(bytes.size());
}

std::optional<std::string> LineChannel::Receive() {
  for (;;) {
    // One read may bring several lines or part of one. After "a\nb\nc" the calls return "a" and
    // then "b" without reading, and "c" stays until its line end arrives.
    if (const auto end = _received.find('\n'); end != std::string::npos) {
      auto line = _received.substr(0, end);
      _received.erase(0, end + 1);
      return line;
    }
    pollfd waiting{.fd = _descriptor, .events = POLLIN};
    if (TEMP_FAILURE_RETRY(poll(&waiting, 1, kPatienceMilliseconds)) != 1) {
      throw Error(ErrorKind::Timeout, "The other process said nothing for a minute.");
    }
    char piece[512];
    const auto count = TEMP_FAILURE_RETRY(recv(_descriptor, piece, sizeof piece, 0));
    if (count <= 0) return std::nullopt;
    _received.append(piece, count);
  }
}

TestProcess::TestProcess(const std::vector<std::string>& environment) : TestProcess(environment, SocketPair()) {}

// The members are built in the order of their declaration: the folder has to exist before Spawn
// names it in TMPDIR. If Spawn throws, the channel and the folder are still cleaned up.
TestProcess::TestProcess(const std::vector<std::string>& environment, std::pair<int, int> ends)
    : _channel(ends.first), _id(Spawn(environment, ends.second, _temporary)) {}

TestProcess::~TestProcess() {
  Kill();
}

void TestProcess::Kill() {
  // Zero marks a process already reaped. Passing it on to kill would signal our own process group.
  if (_id == 0) return;
  kill(_id, SIGKILL);
  waitpid(_id, nullptr, 0);
  _id = 0;
}

}  // namespace quillmoor::test
