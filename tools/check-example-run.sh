#!/usr/bin/env bash
# Runs a built or installed program through every run that the README and
# the manual page show or describe (tools/documented-runs.txt), and checks
# what it does in each: its prompts on standard output, its report on
# standard error and its exit code; and that those documents show no run
# and no report text that the table lacks (tools/check-documented-runs.py).
#   tools/check-example-run.sh PROGRAM [ARGUMENT...]   e.g. wine coordentry.exe
set -euo pipefail
tools=$(dirname "$0")

# strace for the run under a tracer; in a subshell, common.sh going to the
# repository, while the program's path may be relative to here.
(source "$tools/common.sh" && need_packages python3 strace)
python3 "$tools/check-documented-runs.py" "$@"
