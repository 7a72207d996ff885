// The program at a terminal: each prompt is on the screen before the operator
// types, shown as Cyrillic text.
#include <gtest/gtest.h>

#include "expected_text.h"
#include "program_under_test.h"
#include "run_checks.h"
#include "terminal_session.h"

namespace coordentry::e2e {
namespace {

const std::string kSquareShown =
    "Введите координаты левой верхней и правой нижней вершин квадрата: \r\n";
const std::string kCountShown = "Введите N: ";
const std::string kTriangleOneShown = "Введите координаты вершин 1го треугольника: \r\n";

TEST(Terminal, EachPromptIsShownBeforeTheOperatorTypes) {
  TerminalSession terminal(ProgramCommand());
  ASSERT_TRUE(terminal.WaitFor(kSquareShown)) << "screen: " << Visible(terminal.Screen());
  terminal.Type("0 10 10 0\r");
  ASSERT_TRUE(terminal.WaitFor(kCountShown)) << "screen: " << Visible(terminal.Screen());
  // The count is typed on the prompt's own line.
  EXPECT_TRUE(SameBytes(terminal.Screen(), kSquareShown + kCountShown));
  terminal.Type("1\r");
  ASSERT_TRUE(terminal.WaitFor(kTriangleOneShown)) << "screen: " << Visible(terminal.Screen());
  terminal.Type("1 1 4 1 1 5\r");
  terminal.Type("\r");
  RunResult run = terminal.Finish();
  EXPECT_TRUE(ExitedWith(run, 0));
  EXPECT_TRUE(SameBytes(run.out, kSquareShown + kCountShown + kTriangleOneShown));
}

TEST(Terminal, CyrillicLetterForANumberIsMalformed) {
  TerminalSession terminal(ProgramCommand());
  ASSERT_TRUE(terminal.WaitFor(kSquareShown)) << "screen: " << Visible(terminal.Screen());
  terminal.Type("ж 10 10 0\r");
  RunResult run = terminal.Finish();
  EXPECT_TRUE(ExitedWith(run, 1));
  ASSERT_TRUE(SameBytes(run.out.substr(0, kSquareShown.size()), kSquareShown));
  EXPECT_TRUE(IsReport(run.out.substr(kSquareShown.size()), "EInOutError", "Invalid numeric input"));
}

}  // namespace
}  // namespace coordentry::e2e
