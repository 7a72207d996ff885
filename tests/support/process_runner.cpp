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

void SetNonBlocking(int fd) {
  if (fd >= 0) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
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

// One run of a child: the parent's ends of its streams, then the watch over
// it, feeding its input and collecting its output, until it ends or is ended.
class ChildRun {
 public:
  explicit ChildRun(const RunOptions& options) : options_(options) {}

  // Opens what the child's standard streams are to be.
  void OpenStreams() {
    OpenInput();
    OpenOutput();
    if (options_.error == ErrorTo::Pipe) MakePipe(errRead_, errWrite_);
  }

  // Starts the program with those streams and keeps only this side's ends.
  void Start(const Command& command) {
    pid_ = fork();
    if (pid_ < 0) FailWithErrno("fork");
    if (pid_ == 0) {
      PlaceStreams();
      ExecuteInChild(command, options_.child);
    }
    started_ = Clock::now();
    deadline_ = started_ + options_.timeout;
    // Becomes readable when the child ends, so that the wait needs no polling.
    exitWatch_.Reset(static_cast<int>(syscall(SYS_pidfd_open, pid_, 0)));
    // The read end stays open here to count what the program left in the
    // pipe; its end of input comes from the write end alone.
    outWrite_.Close();
    errWrite_.Close();
    inFile_.Close();
    outFile_.Close();
    SetNonBlocking(inWrite_.get());
    SetNonBlocking(outRead_.get());
    SetNonBlocking(errRead_.get());
  }

  // True once the child has ended: on its own, or killed at the deadline or
  // when it is to be stopped.
  bool Ended() {
    const Clock::time_point now = Clock::now();
    const bool stopping = stopAt_ && now >= *stopAt_;
    if (!stopping && now < deadline_) return waitpid(pid_, &status_, WNOHANG) == pid_;
    // Only the child itself: what it started (wine's own services) may serve
    // later runs.
    kill(pid_, SIGKILL);
    waitpid(pid_, &status_, 0);
    // It may have ended on its own just before.
    if (WIFSIGNALED(status_) && WTERMSIG(status_) == SIGKILL) {
      killedAs_ = stopping ? RunEnd::Stopped : RunEnd::TimedOut;
    }
    return true;
  }

  // Waits a little for the child to end or for its pipes, then feeds its
  // input and collects its output, each once its delay has passed.
  void Exchange() {
    const Clock::duration sinceStart = Clock::now() - started_;
    const bool closing = options_.input == InputFrom::Bytes;
    const bool writable = inWrite_.open() && sinceStart >= options_.inputDelay &&
                          (written_ < options_.inputBytes.size() || closing);
    // A pipe becomes empty with no event to wait for: it is looked at often.
    const bool awaitingReader = writable && options_.inputByteAtATime && !PipeIsEmpty(inWrite_);
    const bool feeding = writable && !awaitingReader;
    const bool reading = sinceStart >= options_.outputDelay;
    pollfd watched[4];
    nfds_t count = 0;
    if (exitWatch_.open()) watched[count++] = {exitWatch_.get(), POLLIN, 0};
    if (feeding) watched[count++] = {inWrite_.get(), POLLOUT, 0};
    if (reading && outRead_.open()) watched[count++] = {outRead_.get(), POLLIN, 0};
    if (reading && errRead_.open()) watched[count++] = {errRead_.get(), POLLIN, 0};
    poll(watched, count, awaitingReader ? 1 : 20);
    if (feeding) Feed();
    if (reading) CollectOutput();
  }

  // For a run to be stopped once the child waits for input: sets when.
  void NoteWaiting() {
    if (stopAt_ || !options_.stopWhenWaiting || !inWrite_.open() ||
        written_ != options_.inputBytes.size() || !PipeIsEmpty(inWrite_)) {
      return;
    }
    if (!options_.waitIsVisible) {
      stopAt_ = Clock::now() + options_.settle;
    } else if (ReadingStandardInput(pid_, options_.readSystemCall)) {
      stopAt_ = Clock::now();
    }
  }

  // What the ended child wrote, left unread and how it ended.
  RunResult Result() {
    // Everything the child wrote is in the pipes by now; processes it
    // started may hold them open for long after, so their end is not awaited.
    CollectOutput();
    int unread = 0;
    if (inRead_.open() && ioctl(inRead_.get(), FIONREAD, &unread) != 0) unread = 0;
    result_.inputLeft = static_cast<std::size_t>(unread) + (options_.inputBytes.size() - written_);
    if (killedAs_) {
      result_.end = *killedAs_;
    } else {
      SetEnd(result_, status_);
    }
    return result_;
  }

 private:
  void OpenInput() {
    switch (options_.input) {
      case InputFrom::Bytes:
      case InputFrom::BytesKeptOpen: MakePipe(inRead_, inWrite_); break;
      case InputFrom::File: inFile_.Reset(OpenOrFail(options_.inputPath, O_RDONLY)); break;
      case InputFrom::DevNull: inFile_.Reset(OpenOrFail("/dev/null", O_RDONLY)); break;
      case InputFrom::Closed: break;
    }
  }

  void OpenOutput() {
    switch (options_.output) {
      case OutputTo::Pipe: MakePipe(outRead_, outWrite_); break;
      case OutputTo::BrokenPipe:
        MakePipe(outRead_, outWrite_);
        outRead_.Close();
        break;
      case OutputTo::File:
        outFile_.Reset(OpenOrFail(options_.outputPath, O_WRONLY | O_CREAT | O_TRUNC));
        break;
      case OutputTo::DevFull: outFile_.Reset(OpenOrFail("/dev/full", O_WRONLY)); break;
      case OutputTo::Closed: break;
    }
  }

  // In the child: its ends of the streams become descriptors 0, 1 and 2.
  void PlaceStreams() const {
    const int childOut = outWrite_.open() ? outWrite_.get() : outFile_.get();
    Place(inRead_.open() ? inRead_.get() : inFile_.get(), STDIN_FILENO);
    Place(childOut, STDOUT_FILENO);
    if (options_.error == ErrorTo::SameAsOutput) {
      Place(childOut < 0 ? -1 : STDOUT_FILENO, STDERR_FILENO);
    } else {
      Place(errWrite_.get(), STDERR_FILENO);
    }
  }

  // Writes what the pipe takes of the rest of the input; after the last byte
  // (at once for none) closes the pipe when it is not to stay open.
  void Feed() {
    const std::size_t rest = options_.inputBytes.size() - written_;
    if (rest > 0) {
      const ssize_t put = write(inWrite_.get(), options_.inputBytes.data() + written_,
                                options_.inputByteAtATime ? 1 : rest);
      if (put > 0) written_ += static_cast<std::size_t>(put);
      // A program that stops reading early leaves the rest unwritten.
      if (put < 0 && errno != EAGAIN && errno != EINTR) inWrite_.Close();
    }
    if (written_ == options_.inputBytes.size() && options_.input == InputFrom::Bytes) {
      inWrite_.Close();
    }
  }

  void CollectOutput() {
    if (outRead_.open()) Collect(outRead_, result_.out);
    if (errRead_.open()) Collect(errRead_, result_.err);
  }

  const RunOptions& options_;
  Clock::time_point started_;
  Clock::time_point deadline_;
  Descriptor inRead_, inWrite_, outRead_, outWrite_, errRead_, errWrite_, inFile_, outFile_;
  Descriptor exitWatch_;
  pid_t pid_ = -1;
  std::size_t written_ = 0;
  std::optional<Clock::time_point> stopAt_;
  int status_ = 0;
  std::optional<RunEnd> killedAs_;
  RunResult result_;
};

}  // namespace

// The kernel shows each thread's system call, and its first argument, in
// /proc/<pid>/task/<tid>/syscall.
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

[[noreturn]] void ExecuteInChild(const Command& command, const ChildSetup& setup) {
  // A shell starts a program with default signal actions and nothing blocked
  // (unless the run asks for a parent that blocks some); the test's own
  // ignored SIGPIPE must not hide the program's handling.
  std::signal(SIGPIPE, SIG_DFL);
  sigset_t blocked;
  sigemptyset(&blocked);
  for (int signal : setup.blockedSignals) sigaddset(&blocked, signal);
  sigprocmask(SIG_SETMASK, &blocked, nullptr);
  for (auto [resource, value] :
       {std::pair{RLIMIT_AS, setup.addressSpaceLimit}, std::pair{RLIMIT_FSIZE, setup.fileSizeLimit},
        std::pair{RLIMIT_STACK, setup.stackLimit}}) {
    if (!value) continue;
    rlimit limit{*value, *value};
    if (setrlimit(resource, &limit) != 0) _exit(125);
  }
  for (int descriptor : setup.nonBlockingDescriptors) SetNonBlocking(descriptor);
  for (const std::string& setting : setup.environment) {
    putenv(const_cast<char*>(setting.c_str()));
  }
  std::vector<char*> argv;
  for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  execvp(argv[0], argv.data());
  _exit(127);
}

RunResult Run(const Command& command, const RunOptions& options) {
  IgnoreBrokenPipeOnce();
  ChildRun run(options);
  run.OpenStreams();
  run.Start(command);
  while (!run.Ended()) {
    run.Exchange();
    run.NoteWaiting();
  }
  return run.Result();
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
      return "killed by signal " + std::to_string(result.signal) + " (" + strsignal(result.signal) +
             ")";
    case RunEnd::TimedOut: return "still running at the timeout, killed";
    case RunEnd::Stopped: return "still running when stopped";
  }
  return "?";
}

}  // namespace coordentry::test_support
