#!/usr/bin/env bash
# Benchmarks of coordentry (a benchmark, not a test: it prints figures and
# fails only when a program fails).
#   bench/run.sh [TRIANGLES]      default 1000000
# 1. Whole-process times with hyperfine, side by side, for the same input of
#    TRIANGLES triangles (plus the square and the count), from a file to a
#    file: build-bench/coordentry (Release); block_copy, the least that the
#    platform calls cost for the same bytes in 128-byte reads and writes; and
#    stdio_dialogue, the same dialogue with scanf and printf. Then the ratios.
# 2. ParseReal and ParseInteger per token beside strtold, strtod and strtoll
#    (Google Benchmark).
# 3. Sizing the largest table (count 44739241) beside a table of two slots:
#    the time of a run that stops at the first triangle, and the peak resident
#    memory while the program waits at the first triangle prompt.
# Installs what a fresh machine lacks with apt-get.
source "$(dirname "$0")/../tools/common.sh"

triangles=${1:-1000000}
target_ratio=1.15

need_packages cmake make g++ python3 hyperfine libbenchmark-dev

dir=build-bench
cmake --workflow --preset bench

echo
echo "==== 1. Whole process, $triangles triangles"
input=$dir/triangles.txt
"$dir/make_input" "$triangles" >"$input"
"$dir/coordentry" <"$input" >"$dir/out-coordentry.txt"
"$dir/stdio_dialogue" <"$input" >"$dir/out-stdio.txt"
cmp "$dir/out-coordentry.txt" "$dir/out-stdio.txt" # the same dialogue, byte for byte
in_size=$(stat -c %s "$input")
out_size=$(stat -c %s "$dir/out-coordentry.txt")
echo "input $in_size bytes, output $out_size bytes"
hyperfine --warmup 2 --runs 10 --export-json "$dir/whole-process.json" \
  -n coordentry "$dir/coordentry < $input > $dir/out-coordentry.txt" \
  -n platform-floor "$dir/block_copy $in_size $out_size < $input > $dir/out-floor.txt" \
  -n stdio "$dir/stdio_dialogue < $input > $dir/out-stdio.txt"
python3 - "$dir/whole-process.json" "$target_ratio" <<'PY'
import json, sys
results = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
target = float(sys.argv[2])
c, f, s = (results[n]["mean"] for n in ("coordentry", "platform-floor", "stdio"))
for name in ("coordentry", "platform-floor", "stdio"):
    r = results[name]
    print(f"{name:15s} mean {r['mean']*1000:7.1f} ms  median {r['median']*1000:7.1f} ms  "
          f"min {r['min']*1000:7.1f} ms  (user {r['user']*1000:6.1f} ms, system {r['system']*1000:6.1f} ms)")
def ratio(key):
    return results["coordentry"][key] / results["platform-floor"][key]
print(f"coordentry / platform floor = {c/f:.2f} (target {target}: {'met' if c/f <= target else 'NOT met'}; "
      f"of the medians {ratio('median'):.2f}, of the fastest runs {ratio('min'):.2f})")
print(f"coordentry / stdio          = {c/s:.2f}")
print(f"stdio / platform floor      = {s/f:.2f}")
PY

echo
echo "==== 2. Per token"
"$dir/parse_bench" --benchmark_min_time=0.2

echo
echo "==== 3. Sizing the largest table"
# Both runs stop at the first triangle with a malformed value (exit code 1).
printf '0 0 1 1\n44739241\nx\n' >"$dir/largest.txt"
printf '0 0 1 1\n1\nx\n' >"$dir/smallest.txt"
hyperfine --warmup 3 --runs 30 -i --export-json "$dir/table-sizing.json" \
  -n "count 44739241" "$dir/coordentry < $dir/largest.txt > $dir/out-sizing.txt 2>&1" \
  -n "count 1" "$dir/coordentry < $dir/smallest.txt > $dir/out-sizing.txt 2>&1"
python3 - "$dir/table-sizing.json" <<'PY'
import json, sys
r = {x["command"]: x for x in json.load(open(sys.argv[1]))["results"]}
big, small = r["count 44739241"], r["count 1"]
print(f"count 44739241: {big['mean']*1000:.2f} ms ± {big['stddev']*1000:.2f}; "
      f"count 1: {small['mean']*1000:.2f} ms ± {small['stddev']*1000:.2f}; "
      f"difference {(big['mean']-small['mean'])*1000:+.2f} ms")
PY

# Peak resident memory while the program waits for the first triangle: the
# count's line has been read (rchar) and the process sits in read(0, ...).
peak_memory() {
  local count=$1 fifo=$dir/stdin.fifo
  rm -f "$fifo"
  mkfifo "$fifo"
  "$dir/coordentry" <"$fifo" >"$dir/out-memory.txt" 2>&1 &
  local pid=$!
  exec 3>"$fifo"
  local given
  given=$(printf '0 0 1 1\n%s\n' "$count")
  printf '%s\n' "$given" >&3
  local want=$((${#given} + 1)) waited=0
  until [[ $(awk '/^rchar/ {print $2}' "/proc/$pid/io") -ge $want &&
    $(cut -d' ' -f1,2 "/proc/$pid/syscall") == "0 0x0" ]]; do
    sleep 0.01
    waited=$((waited + 1))
    ((waited < 500)) || { echo "the program did not wait at the first triangle"; break; }
  done
  local size hwm
  size=$(awk '/^VmSize/ {print $2}' "/proc/$pid/status")
  hwm=$(awk '/^VmHWM/ {print $2}' "/proc/$pid/status")
  printf 'x\n' >&3
  exec 3>&-
  wait "$pid" || true
  rm -f "$fifo"
  awk -v count="$count" -v size="$size" -v hwm="$hwm" 'BEGIN {
    printf "count %-9s virtual %8.1f MiB, peak resident (VmHWM) %6.2f MiB\n", count, size / 1024, hwm / 1024
  }'
}
peak_memory 44739241
peak_memory 1
