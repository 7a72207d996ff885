// Runs a program as a separate process with its standard streams arranged
// the way a user's shell could arrange them, and collects what it wrote.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <vector>

namespace coordentry::test_support {

using Command = std::vector<std::string>;
using Milliseconds = std::chrono::milliseconds;

enum class InputFrom {
  Bytes,          // a pipe: the bytes are written, then the pipe is closed
  BytesKeptOpen,  // a pipe: the bytes are written, the pipe stays open
  File,           // the file at `inputPath`
  Closed,         // descriptor 0 not open
  DevNull,
};

enum class OutputTo {
  Pipe,        // captured
  File,        // the file at `outputPath`, created or truncated
  Closed,      // descriptor 1 not open
  DevFull,     // a character device whose every write fails with ENOSPC
  BrokenPipe,  // a pipe whose read end is closed before the program starts
};

enum class ErrorTo {
  Pipe,          // captured
  Closed,        // descriptor 2 not open
  SameAsOutput,  // a duplicate of descriptor 1, so the order of both shows
};

// What the child starts with besides its standard streams.
struct ChildSetup {
  std::optional<rlim_t> addressSpaceLimit;  // RLIMIT_AS, bytes
  std::optional<rlim_t> fileSizeLimit;      // RLIMIT_FSIZE, bytes
  std::optional<rlim_t> stackLimit;         // RLIMIT_STACK, bytes
  std::vector<int> blockedSignals;          // blocked, as a parent may leave them
  std::vector<std::string> environment;     // "NAME=value", set in the child only
  // Made non-blocking after they are placed, as another program sharing
  // them may leave them.
  std::vector<int> nonBlockingDescriptors;
};

struct RunOptions {
  InputFrom input = InputFrom::Bytes;
  std::string inputBytes;
  std::string inputPath;
  // A writer that starts late: the input bytes are written only this long
  // after the start.
  Milliseconds inputDelay{0};
  // Each input byte written alone once the program has taken the one before,
  // so that each is a read of its own.
  bool inputByteAtATime = false;
  OutputTo output = OutputTo::Pipe;
  std::string outputPath;
  ErrorTo error = ErrorTo::Pipe;
  // A reader that starts late: the captured output and error are read only
  // this long after the start, so that the program may meet a full pipe.
  Milliseconds outputDelay{0};
  ChildSetup child;
  // A child still running then is killed and the run counts as timed out.
  Milliseconds timeout{10000};
  // For a child expected to wait for input (kept open): once it has taken
  // every input byte from the pipe and sits in a read of its standard input,
  // it is ended (RunEnd::Stopped). Where that read cannot be seen from here
  // (`waitIsVisible` false: wine reads through its own server), `settle`
  // after the input is taken stands in for it.
  bool stopWhenWaiting = false;
  bool waitIsVisible = true;
  // The number by which the kernel shows the program's read(2): a 32-bit
  // program on a 64-bit kernel calls it by its own system call table.
  long readSystemCall = SYS_read;
  Milliseconds settle{300};
};

enum class RunEnd { Exited, Signalled, TimedOut, Stopped };

struct RunResult {
  RunEnd end = RunEnd::TimedOut;
  int exitCode = -1;  // when Exited
  int signal = 0;     // when Signalled
  std::string out;    // captured standard output (and standard error, when shared)
  std::string err;    // captured standard error
  // Input bytes the program never took (Bytes and BytesKeptOpen only).
  std::size_t inputLeft = 0;
};

RunResult Run(const Command& command, const RunOptions& options);

// How a run ended, for failure messages.
std::string Describe(const RunResult& result);

// Sets `result.end` and its code or signal from the status waitpid(2) gave
// for a child that ended.
void SetEnd(RunResult& result, int waitStatus);

// Whether a thread of the process sits in read(2), `readCall`, on its
// standard input.
bool ReadingStandardInput(pid_t pid, long readCall);

// Throws, naming the call that failed and errno's text.
[[noreturn]] void FailWithErrno(const std::string& what);

// The child's side of starting the program: restores the signal state that a
// shell would give it (but for the signals to block), applies the limits, the
// descriptors' flags and the environment and executes the command.
[[noreturn]] void ExecuteInChild(const Command& command, const ChildSetup& setup);

}  // namespace coordentry::test_support
