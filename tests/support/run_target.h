// Which program a suite runs, and for which operating system it was built:
// both chosen by the environment, so that one suite serves every build.
#pragma once

#include <string_view>

#include "support/process_runner.h"

namespace coordentry::test_support {

// The environment variable `variable` split on spaces when it is set and not
// empty (for instance "wine build-win32/coordentry.exe"), else `builtIn`
// alone.
Command CommandFrom(const char* variable, std::string_view builtIn);

// COORDENTRY_TARGET: "linux" (the default: the build machine's own
// processor), "linux-i686", "linux-aarch64" or "windows".
std::string_view Target();
bool TargetIsWindows();

}  // namespace coordentry::test_support
