// Assertions on a finished run, with failure messages that show the bytes.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "support/byte_assertions.h"
#include "support/process_runner.h"

namespace coordentry::test_support {

testing::AssertionResult ExitedWith(const RunResult& result, int exitCode);

}  // namespace coordentry::test_support
