// Runs the program on a pseudo-terminal, its controlling terminal and its
// standard input, output and error, the way an operator at a console runs it.
// The terminal neither echoes typed text nor translates output, so the screen
// holds exactly the bytes the program wrote.
#pragma once

#include <string>
#include <string_view>
#include <sys/types.h>

#include "support/process_runner.h"

namespace coordentry::e2e {

class TerminalSession {
 public:
  // `enterIsReturn`: the terminal hands the Return key over as typed (CR) in
  // place of turning it into a line feed, as a console that reads the keys
  // raw expects.
  explicit TerminalSession(const test_support::Command& command, bool enterIsReturn = false);
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;
  ~TerminalSession();

  // Waits until `text` has appeared on the screen after the part already
  // waited for; false when it has not within the timeout. Later waits look
  // only past the end of the text found.
  bool WaitFor(std::string_view text,
               test_support::Milliseconds timeout = test_support::Milliseconds(10000));
  // Types the bytes as the operator's keys; Enter is "\r".
  void Type(std::string_view keys);
  // Waits for the program to end; TimedOut when it has not (it is killed).
  test_support::RunResult Finish(
      test_support::Milliseconds timeout = test_support::Milliseconds(10000));

  const std::string& Screen() const { return screen_; }

 private:
  void ReadAvailable(int waitMilliseconds);

  int master_ = -1;
  pid_t pid_ = -1;
  bool reaped_ = false;
  int status_ = 0;
  std::string screen_;
  std::size_t seen_ = 0;
};

}  // namespace coordentry::e2e
