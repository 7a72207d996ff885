/*
 * Drives a program through a pseudo-terminal: this process holds the master end, the child the
 * slave end. The constructor sets up the terminal and forks; WaitFor and Finish then poll the
 * master through ReadAvailable, which appends the program's output to screen_. Nothing is removed
 * from screen_, so Finish returns the output of the whole run. Once the child has been waited for,
 * reaped_ keeps the destructor from signalling a process number that may have been reused.
 */
#include "terminal_session.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace coordentry::e2e {

using namespace test_support;

namespace {

using Clock = std::chrono::steady_clock;

}  // namespace

TerminalSession::TerminalSession(const Command& command, bool enterIsReturn) {
  int slave = -1;
  termios settings{};
  if (openpty(&master_, &slave, nullptr, nullptr, nullptr) != 0) FailWithErrno("openpty");
  tcgetattr(slave, &settings);
  // Line editing stays on, so the program gets a line at each Enter; echo and
  // output processing are off, so the screen shows only what it wrote.
  settings.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHOE | ECHOK | ECHONL);
  settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  if (enterIsReturn) settings.c_iflag &= ~static_cast<tcflag_t>(ICRNL);
  tcsetattr(slave, TCSANOW, &settings);
  fcntl(master_, F_SETFD, FD_CLOEXEC);

  pid_ = fork();
  if (pid_ < 0) FailWithErrno("fork");
  if (pid_ == 0) {
    // Only a session leader without a controlling terminal can take one, so setsid comes before
    // TIOCSCTTY.
    setsid();
    ioctl(slave, TIOCSCTTY, 0);
    for (int target = 0; target < 3; ++target) dup2(slave, target);
    if (slave > 2) close(slave);
    ExecuteInChild(command, {});
  }
  // While this process held a slave end, the master would not report EIO after the program closed
  // its own.
  close(slave);
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

TerminalSession::~TerminalSession() {
  if (!reaped_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, &status_, 0);
  }
  if (master_ >= 0) close(master_);
}

void TerminalSession::ReadAvailable(int waitMilliseconds) {
  pollfd watched{master_, POLLIN, 0};
  if (poll(&watched, 1, waitMilliseconds) <= 0) return;
  char block[4096];
  for (;;) {
    ssize_t got = read(master_, block, sizeof block);
    if (got <= 0) return;  // EAGAIN, or EIO once the program has closed the terminal
    screen_.append(block, static_cast<std::size_t>(got));
  }
}

bool TerminalSession::WaitFor(std::string_view text, Milliseconds timeout) {
  const Clock::time_point deadline = Clock::now() + timeout;
  for (;;) {
    // With "N: " found at 5, seen_ becomes 8, so a second wait for it needs a second appearance.
    std::size_t at = screen_.find(text, seen_);
    if (at != std::string::npos) {
      seen_ = at + text.size();
      return true;
    }
    if (Clock::now() >= deadline) return false;
    ReadAvailable(20);
  }
}

void TerminalSession::Type(std::string_view keys) {
  while (!keys.empty()) {
    ssize_t put = write(master_, keys.data(), keys.size());
    if (put < 0 && errno != EAGAIN && errno != EINTR) FailWithErrno("typing on the terminal");
    if (put > 0) keys.remove_prefix(static_cast<std::size_t>(put));
  }
}

RunResult TerminalSession::Finish(Milliseconds timeout) {
  const Clock::time_point deadline = Clock::now() + timeout;
  RunResult result;
  while (!reaped_) {
    if (waitpid(pid_, &status_, WNOHANG) == pid_) {
      reaped_ = true;
      break;
    }
    if (Clock::now() >= deadline) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status_, 0);
      reaped_ = true;
      ReadAvailable(0);
      result.end = RunEnd::TimedOut;
      result.out = screen_;
      return result;
    }
    // Reading goes on during the wait, since a program that fills the terminal's buffer would
    // block and never end.
    ReadAvailable(20);
  }
  // Collects what the program wrote between the last read and its end.
  ReadAvailable(0);
  SetEnd(result, status_);
  result.out = screen_;
  return result;
}

}  // namespace coordentry::e2e
