#!/usr/bin/env bash
# Benchmarks of coordentry (a benchmark, not a test: it prints figures and
# fails only when a program fails). bench/measure.py does the measuring;
# bench/README.md says what the figures are and where the time goes.
#   bench/run.sh [TRIANGLES]      default 1000000
# 1. Whole processes, pair by pair in rounds, for the same input of TRIANGLES
#    triangles (plus the square and the count), from a file to a file:
#    build-bench/coordentry (Release); block_copy, the least that the
#    platform calls cost for the same bytes in 128-byte reads and writes; and
#    stdio_dialogue, the same dialogue with scanf and printf. Then the median
#    of the rounds' ratios (ROUNDS, default 11).
# 2. The time per triangle from 10^4 to 10^7 triangles and for the largest
#    table (44739241), beside the floor, with the peak resident memory beside
#    the table's size (CURVE_ROUNDS rounds each; CURVE=0 leaves it out).
# 3. ParseReal and ParseInteger per token beside strtold, strtod and strtoll
#    (Google Benchmark), with the ratios to strtod.
# 4. Sizing the largest table (count 44739241) beside a table of two slots:
#    the time of a run that stops at the first triangle, and the peak resident
#    memory while the program waits at the first triangle prompt.
# Installs what a fresh machine lacks with apt-get.
source "$(dirname "$0")/../tools/common.sh"

triangles=${1:-1000000}

need_packages cmake make g++ python3 libbenchmark-dev

dir=build-bench
cmake --workflow --preset bench

echo
python3 bench/measure.py "$dir" "$triangles"
