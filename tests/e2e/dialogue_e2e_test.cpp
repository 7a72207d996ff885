// Runs that end normally: the prompts a redirected run writes, byte for byte.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "expected_text.h"
#include "run_checks.h"

namespace coordentry::e2e {

using namespace test_support;

namespace {

TEST(Dialogue, TwoTrianglesThroughAPipe) {
  // SquarePrompt CR LF, CountPrompt, then "…вершин 1го треугольника: " CR LF
  // and the same for 2, piece by piece.
  const std::string lineEnd = FromHex("0D0A");
  const std::string expected = SquarePrompt() + lineEnd + CountPrompt() + TrianglePromptHead() +
                               "1" + TrianglePromptTail() + lineEnd + TrianglePromptHead() + "2" +
                               TrianglePromptTail() + lineEnd;
  RunResult run = RunWithInput("0 10 10 0\n2\n1 1 4 1 1 5\n2 2 6 2 2 7\n\n");
  EXPECT_TRUE(ExitedWith(run, 0));
  EXPECT_TRUE(SameBytes(run.out, expected));
  EXPECT_TRUE(SameBytes(run.err, ""));
}

struct NormalRun {
  const char* name;
  std::string input;
  std::uint32_t promptedTriangles;
};

void PrintTo(const NormalRun& run, std::ostream* out) { *out << run.name; }

class NormalEnd : public testing::TestWithParam<NormalRun> {};

TEST_P(NormalEnd, WritesEveryPromptAndEndsWithZero) {
  RunResult run = RunWithInput(GetParam().input);
  EXPECT_TRUE(ExitedWith(run, 0));
  EXPECT_TRUE(SameBytes(run.out, PromptsThroughTriangle(GetParam().promptedTriangles)));
  EXPECT_TRUE(SameBytes(run.err, ""));
}

INSTANTIATE_TEST_SUITE_P(
    Runs, NormalEnd,
    testing::Values(NormalRun{"EmptyInput", "", 0},
                    NormalRun{"InputEndsAfterTheCount", "0 0 0 0\n3\n", 3},
                    NormalRun{"InputEndsInsideATriangle", "0 0 0 0\n2\n1 1 1\n", 2},
                    NormalRun{"CountZero", "1 2 3 4\n0\n\n", 0},
                    NormalRun{"CountTwoToThe32ActsAsZero", "1 2 3 4\n4294967296\n\n", 0},
                    NormalRun{"CountTwoToThe32PlusOneActsAsOne",
                              "1 2 3 4\n4294967297\n1 1 1 1 1 1\n\n", 1},
                    // The count after the square's values on their line is dropped with it.
                    NormalRun{"ValuesOfTheNextGroupOnTheSameLineAreLost", "1 2 3 4 2\n0\n\n", 0},
                    NormalRun{"ValuesSpreadOverLines", "1\n\n2 3\n4\n1\n1 2\n3 4 5\n6\n\n", 1},
                    // A lone CR ends no line: the count's line runs to the end of the input.
                    NormalRun{"CarriageReturnAloneEndsNoLine", "1 2 3 4\r2\r", 0},
                    // Ctrl+Z ends the count's token and the input: the triangle reads zeros.
                    NormalRun{"CtrlZEndsTheInput",
                              "1 2 3 4\n1\x1A"
                              "1 1 1 1 1 1\n\n",
                              1},
                    // Subnormal extended values, as operands of the program's own
                    // arithmetic too: denormal operands and underflow are no faults.
                    NormalRun{"SubnormalValuesAreNoFault",
                              "1e-4940 0 0 0\n1\n1e-4940 -1e-4950 1e-400 0 0 0\n\n", 1}),
    [](const testing::TestParamInfo<NormalRun>& info) { return std::string(info.param.name); });

TEST(Dialogue, TenthTrianglePromptCarriesTwoDigitsBeforeTheTail) {
  RunResult run = RunWithInput("0 0 0 0\n10\n");
  EXPECT_TRUE(ExitedWith(run, 0));
  EXPECT_TRUE(SameBytes(run.out, PromptsThroughTriangle(10)));
  // "вершин 10го"
  EXPECT_NE(run.out.find(FromHex("E2E5F0F8E8ED203130E3EE20")), std::string::npos);
}

TEST(Dialogue, ReadsFromAFileAndFromDevNull) {
  const std::filesystem::path file = TemporaryFile("coordentry_e2e_input.txt");
  std::ofstream(file, std::ios::binary) << "0 10 10 0\n1\n1 1 4 1 1 5\n\n";
  RunOptions fromFile;
  fromFile.input = InputFrom::File;
  fromFile.inputPath = file.string();
  RunResult run = RunProgram(fromFile);
  EXPECT_TRUE(ExitedWith(run, 0));
  EXPECT_TRUE(SameBytes(run.out, PromptsThroughTriangle(1)));
  std::filesystem::remove(file);

  RunOptions fromNull;
  fromNull.input = InputFrom::DevNull;
  run = RunProgram(fromNull);
  EXPECT_TRUE(ExitedWith(run, 0));
  EXPECT_TRUE(SameBytes(run.out, PromptsThroughTriangle(0)));
}

TEST(Dialogue, WaitsForTheFinalLineAfterTheLastTriangle) {
  RunResult waiting = RunUntilWaiting("0 0 0 0\n0\n");
  EXPECT_EQ(waiting.end, RunEnd::Stopped) << Describe(waiting);

  RunResult ended = RunWithInputKeptOpen("0 0 0 0\n0\nanything\n");
  EXPECT_TRUE(ExitedWith(ended, 0));
  EXPECT_TRUE(SameBytes(ended.out, PromptsThroughTriangle(0)));
}

}  // namespace
}  // namespace coordentry::e2e
