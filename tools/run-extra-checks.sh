#!/usr/bin/env bash
# The reference oracle (MPFR), on the x87 build and on the software
# arithmetic's, and a short run of each fuzz target.
#   FUZZ_SECONDS=20   the budget of each fuzz target (they run side by side)
# Installs what a fresh machine lacks with apt-get.
source "$(dirname "$0")/common.sh"

need_packages cmake make g++ libgtest-dev libmpfr-dev clang libclang-rt-14-dev

seconds=${FUZZ_SECONDS:-20}

echo "== reference oracle"
cmake --workflow --preset oracle
echo "== reference oracle, software extended arithmetic"
cmake --workflow --preset oracle-soft

echo "== fuzz targets, ${seconds} s each"
cmake --workflow --preset fuzz
mkdir -p build-fuzz/artifacts
pids=()
# The targets fuzz/CMakeLists.txt lists, each with its sanitizer options built in.
mapfile -t targets <build-fuzz/fuzz-targets.txt
for target in "${targets[@]}"; do
  # New inputs go to build-fuzz; the seeds in fuzz/corpus are only read.
  mkdir -p "build-fuzz/corpus/$target"
  build-fuzz/fuzz_$target -max_total_time="$seconds" -handle_fpe=0 \
    -rss_limit_mb=4096 -malloc_limit_mb=4096 \
    -artifact_prefix="build-fuzz/artifacts/$target-" \
    "build-fuzz/corpus/$target" "fuzz/corpus/$target" >"build-fuzz/$target.log" 2>&1 &
  pids+=($!)
done
failed=0
for i in "${!targets[@]}"; do
  if wait "${pids[$i]}"; then
    echo "fuzz_${targets[$i]}: $(grep -E '^Done' "build-fuzz/${targets[$i]}.log")"
  else
    failed=1
    echo "fuzz_${targets[$i]} FAILED; the end of build-fuzz/${targets[$i]}.log:"
    tail -40 "build-fuzz/${targets[$i]}.log"
  fi
done
exit "$failed"
