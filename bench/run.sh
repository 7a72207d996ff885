#!/usr/bin/env bash
# Benchmarks of coordentry (a benchmark, not a test: it prints figures and
# fails only when a program fails). bench/measure.py does the measuring;
# bench/README.md says what the figures are and where the time goes.
#   bench/run.sh [TRIANGLES]      default 1000000
# 0. That the limit programs make coordentry's very read and write calls,
#    with the same byte counts and in the same order (strace).
# 1. Whole processes, pair by pair in rounds, for the same input of TRIANGLES
#    triangles (plus the square and the count), from a file to a file:
#    build-bench/coordentry (Release); limit_dialogue, the least the dialogue
#    can cost (the same calls, fast_float's conversion, six doubles stored),
#    and limit_scan, the same finding its tokens and converting none;
#    block_copy, the least that the platform calls cost for the same bytes in
#    128-byte reads and writes; and stdio_dialogue, the same dialogue with
#    scanf and printf. Then coordentry's ratios to the limit program, the stdio
#    version and the floor, the medians of the rounds' ratios, set by set
#    (SETS sets, default 2, of ROUNDS rounds, default 11).
# 2. The instructions a triangle (callgrind, 100,000 triangles to a file) of
#    coordentry on the x87 and on the software arithmetic (build-bench-soft/,
#    the program alone), of the limit program and of its scan alone, and
#    coordentry's and the limit program's by function.
# 3. The time per triangle at 10^5, 10^6 and 10^7 triangles (LARGEST=1 adds
#    the largest table, 44739241: some ten minutes more), beside the floor,
#    with the peak resident memory beside the table's size rounded up to
#    2 MiB and the page faults (CURVE_ROUNDS rounds each; CURVE=0 leaves it
#    out).
# 4. ParseReal and ParseInteger per token beside strtold, strtod and strtoll
#    (Google Benchmark), with the ratios to strtod.
# 5. Sizing the largest table (count 44739241) beside a table of two slots:
#    the time of a run that stops at the first triangle, and the peak resident
#    memory while the program waits at the first triangle prompt.
# Some seven minutes with the defaults on a shared machine.
# Installs what a fresh machine lacks with apt-get.
source "$(dirname "$0")/../tools/common.sh"

triangles=${1:-1000000}

need_packages cmake make g++ python3 libbenchmark-dev libfast-float-dev strace valgrind

dir=build-bench
cmake --workflow --preset bench
# The program alone on the software arithmetic, for its instruction count.
cmake --preset bench -B build-bench-soft -DCOORDENTRY_SOFT_EXTENDED=ON >/dev/null
cmake --build build-bench-soft --target coordentry
export SOFT_BUILD=build-bench-soft

echo
python3 bench/measure.py "$dir" "$triangles"
