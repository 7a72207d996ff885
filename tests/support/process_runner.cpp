#include "process_runner.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

namespace coordentry::test_support {
namespace {

using Clock = std::chrono::steady_clock;

// Writing to a program that has already ended must fail with EPIPE here, not
// end the test process.
void IgnoreBrokenPipeOnce() {
  static const bool ignored = [] {
    std::signal(SIGPIPE, SIG_IGN);
    return true;
  }();
  (void)ignored;
}

class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() { Close(); }
  int get() const { return fd_; }
  bool open() const { return fd_ >= 0; }
  void Reset(int fd) {
    Close();
    fd_ = fd;
  }
  void Close() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

void MakePipe(Descriptor& readEnd, Descriptor& writeEnd) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) FailWithErrno("pipe2");
  readEnd.Reset(ends[0]);
  writeEnd.Reset(ends[1]);
}

int OpenOrFail(const std::string& path, int flags) {
  int fd = open(path.c_str(), flags | O_CLOEXEC, 0644);
  if (fd < 0) FailWithErrno("open " + path);
  return fd;
}

void SetNonBlocking(const Descriptor& fd) {
  if (fd.open()) fcntl(fd.get(), F_SETFL, fcntl(fd.get(), F_GETFL) | O_NONBLOCK);
}

// The descriptor that becomes `target` in the child, or -1 for none.
void Place(int source, int target) {
  if (source < 0) {
    close(target);
  } else if (dup2(source, target) < 0) {
    _exit(126);
  }
}

// Reads what is there; false once the writer has gone.
bool Collect(Descriptor& fd, std::string& into) {
  char block[4096];
  for (;;) {
    ssize_t got = read(fd.get(), block, sizeof block);
    if (got > 0) {
      into.append(block, static_cast<std::size_t>(got));
      continue;
    }
    if (got < 0 && (errno == EAGAIN || errno == EINTR)) return true;
    fd.Close();
    return false;
  }
}

// Whether the reader has taken every byte written to the pipe.
bool PipeIsEmpty(const Descriptor& writeEnd) {
  int pending = 0;
  return ioctl(writeEnd.get(), FIONREAD, &pending) == 0 && pending == 0;
}

// Whether a thread of the process sits in read(2), `readCall`, on
// descriptor 0: the kernel shows each thread's system call, and its first
// argument, in /proc/<pid>/task/<tid>/syscall.
bool ReadingStandardInput(pid_t pid, long readCall) {
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
    std::ifstream file(task.path() / "syscall");
    long number = -1;
    std::string descriptor;
    if (file >> number >> descriptor && number == readCall && descriptor == "0x0") return true;
  }
  return false;
}

}  // namespace

[[noreturn]] void ExecuteInChild(const Command& command, const ChildLimits& limits,
                                 const std::vector<std::string>& environment) {
  // A shell starts a program with default signal actions and nothing blocked
  // (unless the run asks for a parent that blocks some); the test's own
  // ignored SIGPIPE must not hide the program's handling.
  std::signal(SIGPIPE, SIG_DFL);
  sigset_t blocked;
  sigemptyset(&blocked);
  for (int signal : limits.blockedSignals) sigaddset(&blocked, signal);
  sigprocmask(SIG_SETMASK, &blocked, nullptr);
  for (auto [resource, value] : {std::pair{RLIMIT_AS, limits.addressSpace},
                                 std::pair{RLIMIT_FSIZE, limits.fileSize},
                                 std::pair{RLIMIT_STACK, limits.stack}}) {
    if (!value) continue;
    rlimit limit{*value, *value};
    if (setrlimit(resource, &limit) != 0) _exit(125);
  }
  for (const std::string& setting : environment) putenv(const_cast<char*>(setting.c_str()));
  std::vector<char*> argv;
  for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  execvp(argv[0], argv.data());
  _exit(127);
}

RunResult Run(const Command& command, const RunOptions& options) {
  IgnoreBrokenPipeOnce();
  Descriptor inRead, inWrite, outRead, outWrite, errRead, errWrite, inFile, outFile;
  switch (options.input) {
    case InputFrom::Bytes:
    case InputFrom::BytesKeptOpen: MakePipe(inRead, inWrite); break;
    case InputFrom::File: inFile.Reset(OpenOrFail(options.inputPath, O_RDONLY)); break;
    case InputFrom::DevNull: inFile.Reset(OpenOrFail("/dev/null", O_RDONLY)); break;
    case InputFrom::Closed: break;
  }
  switch (options.output) {
    case OutputTo::Pipe: MakePipe(outRead, outWrite); break;
    case OutputTo::BrokenPipe:
      MakePipe(outRead, outWrite);
      outRead.Close();
      break;
    case OutputTo::File:
      outFile.Reset(OpenOrFail(options.outputPath, O_WRONLY | O_CREAT | O_TRUNC));
      break;
    case OutputTo::DevFull: outFile.Reset(OpenOrFail("/dev/full", O_WRONLY)); break;
    case OutputTo::Closed: break;
  }
  if (options.error == ErrorTo::Pipe) MakePipe(errRead, errWrite);

  int childIn = inRead.open() ? inRead.get() : inFile.get();
  int childOut = outWrite.open() ? outWrite.get() : outFile.get();
  int childErr = errWrite.get();

  pid_t pid = fork();
  if (pid < 0) FailWithErrno("fork");
  if (pid == 0) {
    Place(childIn, STDIN_FILENO);
    Place(childOut, STDOUT_FILENO);
    Place(options.error == ErrorTo::SameAsOutput ? (childOut < 0 ? -1 : STDOUT_FILENO) : childErr,
          STDERR_FILENO);
    ExecuteInChild(command,
                   {options.addressSpaceLimit, options.fileSizeLimit, options.stackLimit,
                    options.blockedSignals},
                   options.environment);
  }
  // Becomes readable when the child ends, so that the wait needs no polling.
  Descriptor exitWatch(static_cast<int>(syscall(SYS_pidfd_open, pid, 0)));
  // The read end stays open here to count what the program left in the pipe;
  // its end of input comes from the write end alone.
  outWrite.Close();
  errWrite.Close();
  inFile.Close();
  outFile.Close();
  SetNonBlocking(inWrite);
  SetNonBlocking(outRead);
  SetNonBlocking(errRead);

  RunResult result;
  std::size_t written = 0;
  if (options.input == InputFrom::Bytes && options.inputBytes.empty()) inWrite.Close();
  const Clock::time_point deadline = Clock::now() + options.timeout;
  std::optional<Clock::time_point> stopAt;
  int status = 0;
  std::optional<RunEnd> killedAs;

  for (;;) {
    const Clock::time_point now = Clock::now();
    const bool stopping = stopAt && now >= *stopAt;
    if (!stopping && now < deadline) {
      if (waitpid(pid, &status, WNOHANG) == pid) break;
    } else {
      // Only the child itself: what it started (wine's own services) may
      // serve later runs.
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      // It may have ended on its own just before.
      if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) {
        killedAs = stopping ? RunEnd::Stopped : RunEnd::TimedOut;
      }
      break;
    }

    pollfd watched[4];
    nfds_t count = 0;
    if (exitWatch.open()) watched[count++] = {exitWatch.get(), POLLIN, 0};
    const bool feeding = inWrite.open() && written < options.inputBytes.size();
    if (feeding) watched[count++] = {inWrite.get(), POLLOUT, 0};
    if (outRead.open()) watched[count++] = {outRead.get(), POLLIN, 0};
    if (errRead.open()) watched[count++] = {errRead.get(), POLLIN, 0};
    poll(watched, count, 20);

    if (feeding) {
      ssize_t put = write(inWrite.get(), options.inputBytes.data() + written,
                          options.inputBytes.size() - written);
      if (put > 0) written += static_cast<std::size_t>(put);
      // A program that stops reading early leaves the rest unwritten.
      if (put < 0 && errno != EAGAIN && errno != EINTR) inWrite.Close();
      if (written == options.inputBytes.size() && options.input == InputFrom::Bytes) inWrite.Close();
    }
    if (outRead.open()) Collect(outRead, result.out);
    if (errRead.open()) Collect(errRead, result.err);
    if (!stopAt && options.stopWhenWaiting && inWrite.open() &&
        written == options.inputBytes.size() && PipeIsEmpty(inWrite)) {
      if (!options.waitIsVisible) {
        stopAt = Clock::now() + options.settle;
      } else if (ReadingStandardInput(pid, options.readSystemCall)) {
        stopAt = Clock::now();
      }
    }
  }

  // Everything the child wrote is in the pipes by now; processes it started
  // may hold them open for long after, so the end of the pipes is not awaited.
  if (outRead.open()) Collect(outRead, result.out);
  if (errRead.open()) Collect(errRead, result.err);
  int unread = 0;
  if (inRead.open() && ioctl(inRead.get(), FIONREAD, &unread) != 0) unread = 0;
  result.inputLeft = static_cast<std::size_t>(unread) + (options.inputBytes.size() - written);
  if (killedAs) {
    result.end = *killedAs;
  } else {
    SetEnd(result, status);
  }
  return result;
}

void SetEnd(RunResult& result, int waitStatus) {
  if (WIFEXITED(waitStatus)) {
    result.end = RunEnd::Exited;
    result.exitCode = WEXITSTATUS(waitStatus);
  } else {
    result.end = RunEnd::Signalled;
    result.signal = WTERMSIG(waitStatus);
  }
}

[[noreturn]] void FailWithErrno(const std::string& what) {
  throw std::runtime_error(what + ": " + std::strerror(errno));
}

std::string Describe(const RunResult& result) {
  switch (result.end) {
    case RunEnd::Exited: return "exited with code " + std::to_string(result.exitCode);
    case RunEnd::Signalled:
      return "killed by signal " + std::to_string(result.signal) + " (" + strsignal(result.signal) + ")";
    case RunEnd::TimedOut: return "still running at the timeout, killed";
    case RunEnd::Stopped: return "still running when stopped";
  }
  return "?";
}

}  // namespace coordentry::test_support
