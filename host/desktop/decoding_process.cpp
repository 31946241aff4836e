#include "host/desktop/decoding_process.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

#include <fmt/format.h>
#include <malloc.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "host/desktop/picture_decoder.h"
#include "host/desktop/picture_formats.h"
#include "quillmoor/platform/ui/picture_decoding.h"

extern char** environ;

namespace quillmoor::host {
namespace {

// The decoding process, beside the program that starts it.
constexpr const char* kProgramName = "quillmoor-pictures";

struct RequestHead {
  std::uint32_t FitWidth = 0;
  std::uint32_t FitHeight = 0;
  std::uint64_t MostPixels = 0;
  std::uint64_t MostScans = 0;
  std::uint64_t ProcessorMicroseconds = 0;
  std::uint64_t Bytes = 0;
};

struct ReplyHead {
  static constexpr std::int32_t kPicture = -1;
  std::int32_t Kind = kPicture;  // or the ErrorKind of a failure, whose message follows
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::uint32_t MessageBytes = 0;
};

bool SendAll(int socket, const void* data, std::size_t size) {
  for (const auto* left = static_cast<const char*>(data); size > 0;) {
    const auto sent = send(socket, left, size, MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    left += sent;
    size -= static_cast<std::size_t>(sent);
  }
  return true;
}

bool ReceiveAll(int socket, void* data, std::size_t size) {
  for (auto* left = static_cast<char*>(data); size > 0;) {
    const auto received = recv(socket, left, size, 0);
    if (received < 0 && errno == EINTR) continue;
    if (received <= 0) return false;
    left += received;
    size -= static_cast<std::size_t>(received);
  }
  return true;
}

std::string ProgramBesideThisOne() {
  std::error_code failed;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", failed);
  return (self.parent_path() / kProgramName).string();
}

// One decoding process, which serves one thread; a process that failed a decode, or ended, is reaped at once.
class DecodingProcess {
 public:
  DecodingProcess() = default;
  DecodingProcess(const DecodingProcess&) = delete;

  ~DecodingProcess() {
    if (_pid > 0) {
      kill(_pid, SIGKILL);
      Reap();
    }
  }

  Bitmap Decode(std::string_view bytes, const ui::DecodeRequest& request, std::chrono::milliseconds processorTime) {
    ThrowIfStopped(request.Stop);
    if (_pid <= 0) Start();
    Outcome outcome;
    {
      // The process is reaped only once the callback is gone, so a stop never kills another that took its number.
      const std::stop_callback quit(request.Stop, [pid = _pid] { kill(pid, SIGKILL); });
      outcome = Exchange(bytes, request, processorTime);
    }
    if (outcome.Picture) return std::move(*outcome.Picture);
    const int status = Reap();
    if (outcome.Refusal) throw *outcome.Refusal;
    ThrowIfStopped(request.Stop);
    ThrowEnd(status, processorTime);
  }

 private:
  void Start() {
    int sockets[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0) {
      throw Error(ErrorKind::Io, fmt::format("Cannot start decoding pictures: {}.", std::strerror(errno)));
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, sockets[1], STDIN_FILENO);
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    // The process answers to the processor-time signal, whatever the game does with it, and to no mask.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t signals;
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attributes, &signals);
    sigaddset(&signals, SIGXCPU);
    posix_spawnattr_setsigdefault(&attributes, &signals);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    std::string program = ProgramBesideThisOne();
    char* arguments[] = {program.data(), nullptr};
    const int failed = posix_spawn(&_pid, program.c_str(), &actions, &attributes, arguments, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    close(sockets[1]);
    if (failed != 0) {
      close(sockets[0]);
      _pid = -1;
      throw Error(ErrorKind::NotSupported,
                  fmt::format("Cannot start decoding pictures with {}: {}.", program, std::strerror(failed)));
    }
    _socket = sockets[0];
  }

  // Once the process has ended, or is about to, since its end of the socket closed or it was killed.
  int Reap() {
    close(_socket);
    int status = 0;
    while (waitpid(_pid, &status, 0) < 0 && errno == EINTR) {
    }
    _pid = -1;
    _socket = -1;
    return status;
  }

  // A picture, or the failure that the process gave for the file; neither when the process ended or lied.
  struct Outcome {
    std::optional<Bitmap> Picture;
    std::optional<Error> Refusal;
  };

  Outcome Exchange(std::string_view bytes, const ui::DecodeRequest& request, std::chrono::milliseconds processorTime) {
    const auto microseconds = std::chrono::duration_cast<std::chrono::microseconds>(processorTime).count();
    const RequestHead head{request.Fit.Width, request.Fit.Height,          request.MostPixels,
                           request.MostScans, std::uint64_t(microseconds), bytes.size()};
    ReplyHead reply;
    const bool asked = SendAll(_socket, &head, sizeof head) && SendAll(_socket, bytes.data(), bytes.size());
    if (!asked || !ReceiveAll(_socket, &reply, sizeof reply)) return {};
    if (reply.Kind != ReplyHead::kPicture) {
      std::string message(std::min<std::uint32_t>(reply.MessageBytes, 1024), '\0');
      if (!ReceiveAll(_socket, message.data(), message.size())) return {};
      return {std::nullopt, Error(static_cast<ErrorKind>(reply.Kind), message)};
    }
    if (!Fits(reply, request)) {
      kill(_pid, SIGKILL);
      return {};
    }
    Bitmap picture(reply.Width, reply.Height);
    if (!ReceiveAll(_socket, picture.Pixels().data(), picture.Pixels().size_bytes())) return {};
    return {std::move(picture), std::nullopt};
  }

  static bool Fits(const ReplyHead& reply, const ui::DecodeRequest& request) {
    const auto within = [](std::int32_t side, std::uint32_t fit) {
      return side > 0 && (fit == 0 || static_cast<std::uint32_t>(side) <= fit);
    };
    return within(reply.Width, request.Fit.Width) && within(reply.Height, request.Fit.Height) &&
           std::uint64_t(reply.Width) * std::uint64_t(reply.Height) <= request.MostPixels;
  }

  // For a process that ended without an answer: at the envelope's processor time, or of a fault.
  [[noreturn]] static void ThrowEnd(int status, std::chrono::milliseconds processorTime) {
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGXCPU) {
      throw Error(ErrorKind::InvalidData, fmt::format("Cannot decode a picture: it takes more than {:g} s of processor "
                                                      "time.",
                                                      std::chrono::duration<double>(processorTime).count()));
    }
    const auto how = WIFSIGNALED(status) ? fmt::format("was ended by signal {}", WTERMSIG(status))
                                         : fmt::format("exited with {}", WEXITSTATUS(status));
    throw Error(ErrorKind::InvalidData, fmt::format("Cannot decode a picture: its decoding process {}.", how));
  }

  pid_t _pid = -1;
  int _socket = -1;
};

std::uint64_t AddressSpaceInUse() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmSize:")) return std::stoull(line.substr(7)) * 1024;
  }
  return 0;
}

// Memory beyond what the process holds at rest fails to allocate; freed memory goes back to the system, so that each
// decode has the whole envelope. Under a sanitizer, whose allocator reserves its space in advance, only the large
// allocations that it maps apart are held.
void LimitMemory() {
  mallopt(M_MMAP_THRESHOLD, 64 * 1024);
  mallopt(M_TRIM_THRESHOLD, 128 * 1024);
  const rlimit noCore{0, 0};
  setrlimit(RLIMIT_CORE, &noCore);
  const rlim_t most = AddressSpaceInUse() + DecodingEnvelope::kMemoryBytes;
  const rlimit memory{most, most};
  setrlimit(RLIMIT_AS, &memory);
}

// Counts the process's processor time from the start of a decode, and ends the process once it reaches the decode's.
class ProcessorTimeLimit {
 public:
  ProcessorTimeLimit() {
    sigevent event{};
    event.sigev_notify = SIGEV_SIGNAL;
    event.sigev_signo = SIGXCPU;
    if (timer_create(CLOCK_PROCESS_CPUTIME_ID, &event, &_timer) != 0) std::abort();
  }

  void Start(std::uint64_t microseconds) { Set(std::max<std::uint64_t>(microseconds, 1)); }
  void Stop() { Set(0); }

 private:
  void Set(std::uint64_t microseconds) {
    const itimerspec time{
        {0, 0}, {static_cast<time_t>(microseconds / 1'000'000), static_cast<long>(microseconds % 1'000'000 * 1000)}};
    timer_settime(_timer, 0, &time, nullptr);
  }

  timer_t _timer{};
};

bool Reply(const Bitmap& picture) {
  const ReplyHead head{ReplyHead::kPicture, picture.Width(), picture.Height(), 0};
  return SendAll(STDIN_FILENO, &head, sizeof head) &&
         SendAll(STDIN_FILENO, picture.Pixels().data(), picture.Pixels().size_bytes());
}

bool Reply(ErrorKind kind, std::string_view message) {
  const ReplyHead head{static_cast<std::int32_t>(kind), 0, 0, static_cast<std::uint32_t>(message.size())};
  return SendAll(STDIN_FILENO, &head, sizeof head) && SendAll(STDIN_FILENO, message.data(), message.size());
}

std::string MemoryFailure() {
  return fmt::format("Cannot decode a picture: {}.", kNeedsMoreMemory);
}

}  // namespace

Bitmap DecodePictureInEnvelope(std::string_view bytes, const ui::DecodeRequest& request,
                               std::chrono::milliseconds processorTime) {
  thread_local DecodingProcess process;
  return process.Decode(bytes, request, processorTime);
}

int ServePictureDecodes() {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  LimitMemory();
  ProcessorTimeLimit limit;
  for (;;) {
    RequestHead head;
    if (!ReceiveAll(STDIN_FILENO, &head, sizeof head)) return 0;
    std::string bytes;
    try {
      bytes.resize(head.Bytes);
    } catch (const std::bad_alloc&) {
      Reply(ErrorKind::InvalidData, MemoryFailure());
      return 0;
    }
    if (!ReceiveAll(STDIN_FILENO, bytes.data(), bytes.size())) return 0;
    const ui::DecodeRequest request{
        .Fit = {head.FitWidth, head.FitHeight}, .MostPixels = head.MostPixels, .MostScans = head.MostScans};
    limit.Start(head.ProcessorMicroseconds);
    try {
      // The allocators, the system's and a sanitizer's, set it when they give null, which some libraries report as a
      // damaged file.
      errno = 0;
      const auto picture = ui::ScaledToFit(DecodePicture(bytes, request), request.Fit);
      limit.Stop();
      if (!Reply(picture)) return 0;
    } catch (const Error& error) {
      const bool outOfMemory = errno == ENOMEM;
      Reply(error.Kind(), outOfMemory ? MemoryFailure() : error.what());
      return 0;
    } catch (const std::bad_alloc&) {
      Reply(ErrorKind::InvalidData, MemoryFailure());
      return 0;
    }
  }
}

}  // namespace quillmoor::host
