// The program at a terminal: each prompt is on the screen before the operator
// types, shown as Cyrillic text.
#include <gtest/gtest.h>

#include "expected_text.h"
#include "program_under_test.h"
#include "run_checks.h"
#include "terminal_session.h"

namespace coordentry::e2e {

using namespace test_support;

namespace {

// The prompts as the terminal shows them.
const std::string kSquareShown = ShownOnATerminal(SquarePromptLine());
const std::string kCountShown = ShownOnATerminal(CountPrompt());
const std::string kTriangleOneShown = ShownOnATerminal(TrianglePromptLine(1));

// What of a prompt appears on the screen as one piece: all of it where the
// terminal gets the text as written; up to its last letter on a redrawn
// console, which ends lines with erase sequences in place of their blanks.
std::string Awaited(const std::string& shown) {
  if (Platform().terminalShowsTextAsWritten) return shown;
  return shown.substr(0, shown.find_last_not_of(" \r\n") + 1);
}

// The screen without its control sequences (ESC [ … final byte).
std::string TextOnScreen(std::string_view screen) {
  std::string text;
  for (std::size_t i = 0; i < screen.size(); ++i) {
    if (screen[i] == '\x1B' && i + 1 < screen.size() && screen[i + 1] == '[') {
      i += 2;
      while (i < screen.size() && (screen[i] < 0x40 || screen[i] > 0x7E)) ++i;
      continue;
    }
    text.push_back(screen[i]);
  }
  return text;
}

// The dialogue of one triangle at the terminal, run by `command`.
void ExpectEachPromptBeforeTheOperatorTypes(const Command& command) {
  TerminalSession terminal(command, !Platform().terminalShowsTextAsWritten);
  ASSERT_TRUE(terminal.WaitFor(Awaited(kSquareShown))) << "screen: " << Visible(terminal.Screen());
  terminal.Type("0 10 10 0\r");
  ASSERT_TRUE(terminal.WaitFor(Awaited(kCountShown))) << "screen: " << Visible(terminal.Screen());
  // The count is typed on the prompt's own line.
  if (Platform().terminalShowsTextAsWritten) {
    EXPECT_TRUE(SameBytes(terminal.Screen(), kSquareShown + kCountShown));
  }
  terminal.Type("1\r");
  ASSERT_TRUE(terminal.WaitFor(Awaited(kTriangleOneShown)))
      << "screen: " << Visible(terminal.Screen());
  terminal.Type("1 1 4 1 1 5\r");
  terminal.Type("\r");
  RunResult run = terminal.Finish();
  EXPECT_TRUE(ExitedWith(run, 0));
  if (Platform().terminalShowsTextAsWritten) {
    EXPECT_TRUE(SameBytes(run.out, kSquareShown + kCountShown + kTriangleOneShown));
  } else {
    // The console echoes the typed count right after the prompt's colon.
    EXPECT_NE(TextOnScreen(run.out).find(Awaited(kCountShown) + "1"), std::string::npos)
        << Visible(run.out);
  }
}

TEST(Terminal, EachPromptIsShownBeforeTheOperatorTypes) {
  ExpectEachPromptBeforeTheOperatorTypes(ProgramCommand());
}

// A terminal that another program left non-blocking: the program waits for
// the operator all the same.
TEST(Terminal, ANonBlockingTerminalIsWaitedFor) {
  Command command = {EXEC_NONBLOCKING_PATH};
  command.insert(command.end(), ProgramCommand().begin(), ProgramCommand().end());
  ExpectEachPromptBeforeTheOperatorTypes(command);
}

// The input ends (Ctrl+D twice: the line without its Enter, then the end)
// after the lead byte of a two-byte character: an unfinished character is a
// malformed one, as the same bytes are through a pipe.
TEST(Terminal, ALoneLeadByteAtTheEndIsMalformed) {
  if (!Platform().terminalShowsTextAsWritten) {
    GTEST_SKIP() << "a console takes the typed keys as characters, not as bytes";
  }
  const std::string typed = "1 2 3 \xD0";
  RunResult piped = RunWithInput(typed);
  EXPECT_TRUE(ExitedWith(piped, 1));
  EXPECT_TRUE(IsReport(piped.err, "EInOutError", "Invalid numeric input"));

  TerminalSession terminal(ProgramCommand());
  ASSERT_TRUE(terminal.WaitFor(kSquareShown)) << "screen: " << Visible(terminal.Screen());
  terminal.Type(typed + "\x04");
  terminal.Type("\x04");
  RunResult run = terminal.Finish();
  EXPECT_TRUE(ExitedWith(run, 1));
  ASSERT_TRUE(SameBytes(run.out.substr(0, kSquareShown.size()), kSquareShown));
  EXPECT_TRUE(
      IsReport(run.out.substr(kSquareShown.size()), "EInOutError", "Invalid numeric input"));
}

TEST(Terminal, CyrillicLetterForANumberIsMalformed) {
  TerminalSession terminal(ProgramCommand(), !Platform().terminalShowsTextAsWritten);
  ASSERT_TRUE(terminal.WaitFor(Awaited(kSquareShown))) << "screen: " << Visible(terminal.Screen());
  terminal.Type("ж 10 10 0\r");
  RunResult run = terminal.Finish();
  EXPECT_TRUE(ExitedWith(run, 1));
  if (Platform().terminalShowsTextAsWritten) {
    ASSERT_TRUE(SameBytes(run.out.substr(0, kSquareShown.size()), kSquareShown));
    EXPECT_TRUE(
        IsReport(run.out.substr(kSquareShown.size()), "EInOutError", "Invalid numeric input"));
  } else {
    const std::string text = TextOnScreen(run.out);
    EXPECT_NE(text.find("Exception EInOutError in module " + Platform().moduleName + " at "),
              std::string::npos)
        << Visible(text);
    EXPECT_NE(text.find("Invalid numeric input."), std::string::npos) << Visible(text);
  }
}

}  // namespace
}  // namespace coordentry::e2e
