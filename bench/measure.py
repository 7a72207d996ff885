#!/usr/bin/env python3
"""The measuring part of bench/run.sh: whole processes timed pair by pair.

    measure.py BUILD_DIR [TRIANGLES] [CURVE]

Each round runs every command once, in turn, from a file to a file, the order
reversed every other round so that a machine that slows down or speeds up
weighs on every command alike. A command's wall time runs from its spawn to
its end (wait4); user and system time and the peak resident memory are the
kernel's accounting for the child (bench/timed_run.c spawns and times it).
Ratios are taken within each round and their median is given: on a shared machine a round's commands meet much the
same load, where the medians of separate runs may not.

Environment: ROUNDS (default 11) rounds in each of SETS (default 2) sets for
the run of TRIANGLES; CURVE_ROUNDS (default 5, and 3 from 10^7 triangles on)
for the curve, which CURVE=0 leaves out and LARGEST=1 extends to the largest
table; SOFT_BUILD, a build of the program on the software arithmetic, whose
instructions are given beside the x87's.
"""
import filecmp
import json
import math
import os
import statistics
import subprocess
import sys
import re
import tempfile
import time

TARGET_LIMIT_RATIO = 1.15
TARGET_STDIO_RATIO = 1.0
TARGET_INSTRUCTIONS = 1400
SLOT_BYTES = 48
HUGE_PAGE = 2 << 20
LARGEST_COUNT = 44739241
CALLGRIND_TRIANGLES = 100000
CALLS_TRIANGLES = 100000


def spawn(build, argv, stdin_path, stdout_path, stderr_path="-"):
    """Runs argv with the given files; returns (wall s, user s, system s, peak KiB, status,
    page faults)."""
    line = subprocess.run([os.path.join(build, "timed_run"), stdin_path, stdout_path, stderr_path, *argv],
                          check=True, capture_output=True, text=True).stdout.split()
    return float(line[0]), float(line[1]), float(line[2]), int(line[3]), int(line[4]), int(line[5])


def rounds(build, commands, count, allowed_status=(0,)):
    """commands: name -> (argv, stdin, stdout[, stderr]). Returns name -> list of samples."""
    names = list(commands)
    samples = {name: [] for name in names}
    for r in range(count):
        for name in names if r % 2 == 0 else reversed(names):
            sample = spawn(build, *commands[name])
            if sample[4] not in allowed_status:
                sys.exit(f"{name} ended with status {sample[4]}")
            samples[name].append(sample)
    return samples


def median(values):
    return statistics.median(values)


def paired_ratio(samples, a, b, field=0):
    return median([x[field] / y[field] for x, y in zip(samples[a], samples[b])])


def make_input(build, triangles):
    path = os.path.join(build, f"triangles-{triangles}.txt")
    if not os.path.exists(path):
        with open(path + ".part", "wb") as out:
            subprocess.run([os.path.join(build, "make_input"), str(triangles)], stdout=out, check=True)
        os.rename(path + ".part", path)
    return path


def floor_command(build, input_path, output_path, reference_output):
    return [os.path.join(build, "block_copy"), str(os.path.getsize(input_path)),
            str(os.path.getsize(reference_output))], input_path, output_path


def program(build, name):
    return os.path.join(build, name)


def check_calls(build):
    """The limit programs must make coordentry's very calls."""
    input_path = make_input(build, CALLS_TRIANGLES)
    ours = trace_calls(build, "coordentry", input_path)
    reads = sum(1 for c in ours if c[0] == "read")
    print(f"coordentry, {CALLS_TRIANGLES} triangles: {reads} reads and {len(ours) - reads} writes "
          f"of standard input and output (strace)")
    for name in ("limit_dialogue", "limit_scan"):
        theirs = trace_calls(build, name, input_path)
        if theirs != ours:
            first = next((i for i, (x, y) in enumerate(zip(ours, theirs)) if x != y), min(len(ours), len(theirs)))
            sys.exit(f"{name} makes other calls than coordentry: call {first}, "
                     f"{theirs[first:first + 1]} where coordentry makes {ours[first:first + 1]}")
        print(f"{name}: the same calls, in the same order, with the same byte counts")


def trace_calls(build, name, input_path):
    """(call, bytes asked, bytes done) for each read of standard input and each
    write to standard output, in order, as strace sees them."""
    pattern = re.compile(r"(read)\(0, .*, (\d+)\)\s+= (-?\d+)|(write)\(1, .*, (\d+)\)\s+= (-?\d+)")
    with tempfile.TemporaryDirectory() as scratch:
        trace = os.path.join(scratch, "trace")
        with open(input_path, "rb") as stdin, open(os.path.join(scratch, "out"), "wb") as stdout:
            subprocess.run(["strace", "-o", trace, "-e", "trace=read,write", "-e", "abbrev=all",
                            "-s", "0", program(build, name)], stdin=stdin, stdout=stdout, check=True)
        calls = []
        with open(trace) as f:
            for line in f:
                m = pattern.match(line)
                if m and m.group(1):
                    calls.append(("read", int(m.group(2)), int(m.group(3))))
                elif m:
                    calls.append(("write", int(m.group(5)), int(m.group(6))))
        return calls


def whole_process(build, triangles, count, sets):
    print(f"==== 1. Whole process, {triangles} triangles, {sets} sets of {count} rounds")
    input_path = make_input(build, triangles)
    names = ("coordentry", "limit", "limit-scan", "platform-floor", "stdio")
    outputs = {n: os.path.join(build, f"out-{n}.txt") for n in names}
    argv = {"coordentry": [program(build, "coordentry")],
            "limit": [program(build, "limit_dialogue")],
            "limit-scan": [program(build, "limit_scan")],
            "stdio": [program(build, "stdio_dialogue")]}
    for name, command in argv.items():
        spawn(build, command, input_path, outputs[name])
        if name != "coordentry" and not filecmp.cmp(outputs["coordentry"], outputs[name], shallow=False):
            sys.exit(f"coordentry and {name} wrote different bytes")
    print(f"input {os.path.getsize(input_path)} bytes, output {os.path.getsize(outputs['coordentry'])} bytes, "
          f"the same from each")
    commands = {name: (argv[name], input_path, outputs[name]) for name in argv}
    commands["platform-floor"] = floor_command(build, input_path, outputs["platform-floor"],
                                               outputs["coordentry"])
    ratios = {"limit": [], "stdio": [], "platform-floor": [], "limit / floor": [], "scan / floor": []}
    for number in range(1, sets + 1):
        samples = rounds(build, {n: commands[n] for n in names}, count)
        print(f"-- set {number}")
        for name in names:
            runs = samples[name]
            walls = [s[0] for s in runs]
            print(f"{name:15s} wall median {median(walls)*1000:7.1f} ms, min {min(walls)*1000:7.1f} ms  "
                  f"(user {median([s[1] for s in runs])*1000:6.1f} ms, "
                  f"system {median([s[2] for s in runs])*1000:6.1f} ms, "
                  f"peak {median([s[3] for s in runs])/1024:6.1f} MiB, "
                  f"{median([s[5] for s in runs]):7.0f} page faults)")
        for other in ("limit", "stdio", "platform-floor"):
            ratios[other].append(paired_ratio(samples, "coordentry", other))
        ratios["limit / floor"].append(paired_ratio(samples, "limit", "platform-floor"))
        ratios["scan / floor"].append(paired_ratio(samples, "limit-scan", "platform-floor"))
        own = median([c[0] - f[0] for c, f in zip(samples["coordentry"], samples["platform-floor"])])
        above = median([c[0] - f[0] for c, f in zip(samples["coordentry"], samples["limit"])])
        print(f"coordentry above the floor {own / triangles * 1e9:.1f} ns a triangle, "
              f"above the limit program {above / triangles * 1e9:.1f} ns")
    print(f"-- medians of the rounds' ratios, set by set")
    targets = {"limit": TARGET_LIMIT_RATIO, "stdio": TARGET_STDIO_RATIO}
    for name, values in ratios.items():
        label = f"coordentry / {name}" if "/" not in name else name
        shown = ", ".join(f"{v:.3f}" for v in values)
        verdict = ""
        if name in targets:
            verdict = f"  (target at most {targets[name]:g}: " + \
                ("met)" if max(values) <= targets[name] else "NOT met)")
        print(f"{label:28s} {shown}{verdict}")


def callgrind(command, input_path):
    """callgrind's total and its functions' instructions: (total, [(instructions, function)])."""
    with tempfile.TemporaryDirectory() as scratch:
        out = os.path.join(scratch, "callgrind.out")
        with open(input_path, "rb") as stdin, open(os.path.join(scratch, "stdout"), "wb") as stdout:
            run = subprocess.run(["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}", *command],
                                 stdin=stdin, stdout=stdout, stderr=subprocess.PIPE, text=True, check=True)
        total = int(re.search(r"Collected : (\d+)", run.stderr).group(1))
        report = subprocess.run(["callgrind_annotate", "--threshold=99.9", out], capture_output=True,
                                text=True, check=True).stdout
    functions = []
    for line in report.splitlines():
        m = re.match(r"\s*([\d,]+) \(\s*[\d.]+%\)\s+(?:\S*?:)?(.+?) \[", line)
        if m and "PROGRAM TOTALS" not in line:
            functions.append((int(m.group(1).replace(",", "")), m.group(2)))
    return total, functions


def short_name(function):
    """The function's own name: no namespaces, return type, arguments or templates' arguments."""
    name = function.replace("(anonymous namespace)::", "")
    while True:
        reduced = re.sub(r"<[^<>]*>", "", name)
        if reduced == name:
            break
        name = reduced
    name = name.split("(")[0].split()[-1] if name.split("(")[0].split() else function
    return name.split("::")[-1]


def instructions(build, soft_build):
    print(f"==== 2. Instructions a triangle (callgrind, {CALLGRIND_TRIANGLES} triangles to a file, "
          f"start-up included)")
    input_path = make_input(build, CALLGRIND_TRIANGLES)
    programs = [("coordentry", [program(build, "coordentry")])]
    if soft_build:
        programs.append(("coordentry, software arithmetic", [os.path.join(soft_build, "coordentry")]))
    programs += [("limit program", [program(build, "limit_dialogue")]),
                 ("limit program, scan only", [program(build, "limit_scan")])]
    profiles = {}
    for name, command in programs:
        total, functions = callgrind(command, input_path)
        profiles[name] = functions
        verdict = ""
        if name == "coordentry":
            verdict = f" (target at most {TARGET_INSTRUCTIONS}: " + \
                ("met)" if total / CALLGRIND_TRIANGLES <= TARGET_INSTRUCTIONS else "NOT met)")
        print(f"{name:34s} {total / CALLGRIND_TRIANGLES:8.1f}{verdict}")
    for name in ("coordentry", "coordentry, software arithmetic", "limit program"):
        if name not in profiles:
            continue
        print(f"-- {name}, by function (at least 5 a triangle)")
        for count, function in profiles[name]:
            if count / CALLGRIND_TRIANGLES >= 5:
                print(f"  {count / CALLGRIND_TRIANGLES:8.1f}  {short_name(function)}")


def curve(build, sizes):
    print("==== 3. Time per triangle by count: coordentry, the limit program and the platform floor")
    print(f"{'triangles':>10s} {'rounds':>6s} {'ns/triangle':>11s} {'limit ns':>8s} {'floor ns':>8s} "
          f"{'own ns':>6s} {'/limit':>6s} {'/floor':>6s} {'peak MiB':>8s} {'table MiB':>9s} "
          f"{'in 2 MiB':>8s} {'peak - that':>11s} {'faults':>6s}")
    program = os.path.join(build, "coordentry")
    limit = os.path.join(build, "limit_dialogue")
    for triangles in sizes:
        count = int(os.environ.get("CURVE_ROUNDS", "5" if triangles < 10**7 else "3"))
        input_path = make_input(build, triangles)
        outputs = {n: os.path.join(build, f"out-curve-{n}.txt") for n in ("coordentry", "limit", "floor")}
        spawn(build, [program], input_path, outputs["coordentry"])
        commands = {
            "coordentry": ([program], input_path, outputs["coordentry"]),
            "limit": ([limit], input_path, outputs["limit"]),
            "platform-floor": floor_command(build, input_path, outputs["floor"], outputs["coordentry"]),
        }
        samples = rounds(build, commands, count)
        per = {name: median([s[0] for s in runs]) / triangles * 1e9 for name, runs in samples.items()}
        own = median([c[0] - f[0] for c, f in zip(samples["coordentry"], samples["platform-floor"])])
        peak = median([s[3] for s in samples["coordentry"]]) / 1024
        faults = median([s[5] for s in samples["coordentry"]])
        table = (triangles + 1) * SLOT_BYTES / 2**20
        rounded = math.ceil((triangles + 1) * SLOT_BYTES / HUGE_PAGE) * HUGE_PAGE / 2**20
        print(f"{triangles:>10d} {count:>6d} {per['coordentry']:>11.1f} {per['limit']:>8.1f} "
              f"{per['platform-floor']:>8.1f} {own / triangles * 1e9:>6.1f} "
              f"{paired_ratio(samples, 'coordentry', 'limit'):>6.3f} "
              f"{paired_ratio(samples, 'coordentry', 'platform-floor'):>6.3f} "
              f"{peak:>8.1f} {table:>9.1f} {rounded:>8.0f} {peak - rounded:>11.1f} {faults:>6.0f}")
        for path in outputs.values():
            os.remove(path)
        if triangles >= 10**7:
            os.remove(input_path)


def table_sizing(build):
    print("==== 5. Sizing the largest table")
    # Both runs stop at the first triangle with a malformed value (exit code 1).
    program = os.path.join(build, "coordentry")
    inputs = {}
    for name, count in (("largest", LARGEST_COUNT), ("smallest", 1)):
        inputs[name] = os.path.join(build, f"{name}.txt")
        with open(inputs[name], "w") as f:
            f.write(f"0 0 1 1\n{count}\nx\n")
    out, err = os.path.join(build, "out-sizing.txt"), os.path.join(build, "err-sizing.txt")
    commands = {f"count {c}": ([program], inputs[n], out, err)
                for n, c in (("largest", LARGEST_COUNT), ("smallest", 1))}
    samples = rounds(build, commands, 31, allowed_status=(1,))
    big, small = samples[f"count {LARGEST_COUNT}"], samples["count 1"]
    print(f"count {LARGEST_COUNT}: {median([s[0] for s in big])*1000:.2f} ms, peak {median([s[3] for s in big])/1024:.2f} MiB; "
          f"count 1: {median([s[0] for s in small])*1000:.2f} ms, peak {median([s[3] for s in small])/1024:.2f} MiB; "
          f"difference of the rounds {median([b[0] - s[0] for b, s in zip(big, small)])*1000:+.2f} ms")
    for count in (LARGEST_COUNT, 1):
        waiting_memory(program, count, build)


def waiting_memory(program, count, build):
    """Virtual size and peak resident memory while the program waits at the
    first triangle prompt: the count's line has been read (rchar) and the
    process sits in read(0, ...)."""
    given = f"0 0 1 1\n{count}\n".encode()
    out = open(os.path.join(build, "out-memory.txt"), "wb")
    child = subprocess.Popen([program], stdin=subprocess.PIPE, stdout=out, stderr=subprocess.STDOUT)
    child.stdin.write(given)
    child.stdin.flush()
    status = {}
    for _ in range(500):
        with open(f"/proc/{child.pid}/io") as f:
            rchar = int(next(line for line in f if line.startswith("rchar")).split()[1])
        with open(f"/proc/{child.pid}/syscall") as f:
            call = f.read().split()[:2]
        if rchar >= len(given) and call == ["0", "0x0"]:
            with open(f"/proc/{child.pid}/status") as f:
                status = dict(line.split(":", 1) for line in f)
            break
        time.sleep(0.01)
    else:
        print("the program did not wait at the first triangle")
    child.stdin.write(b"x\n")
    child.stdin.close()
    child.wait()
    out.close()
    if status:
        size = int(status["VmSize"].split()[0]) / 1024
        hwm = int(status["VmHWM"].split()[0]) / 1024
        print(f"count {count:<9d} waiting: virtual {size:8.1f} MiB, peak resident (VmHWM) {hwm:6.2f} MiB")


def per_token(build):
    print("==== 4. Per token (5 repetitions of at least 0.2 s each; medians)")
    sys.stdout.flush()
    report = os.path.join(build, "per-token.json")
    subprocess.run([os.path.join(build, "parse_bench"), "--benchmark_min_time=0.2",
                    "--benchmark_repetitions=5", "--benchmark_report_aggregates_only=true",
                    f"--benchmark_out={report}", "--benchmark_out_format=json"], check=True)
    with open(report) as f:
        runs = json.load(f)["benchmarks"]
    medians = {r["run_name"]: r["real_time"] for r in runs if r.get("aggregate_name") == "median"}
    print("strtod's time over ParseReal's (ParseReal is that many times faster):")
    for tokens, target in (("coordinates", 3.0), ("seventeen_digits", None),
                           ("sixty_four_digits", 1.0), ("large_exponents", None)):
        ours, theirs = medians[f"ParseRealTokens/{tokens}"], medians[f"StrtodTokens/{tokens}"]
        aim = "" if target is None else (f" (target at least {target:g}: " +
                                         ("met)" if theirs / ours >= target else "NOT met)"))
        print(f"  {tokens:18s} ParseReal {ours:6.1f} ns, strtod {theirs:6.1f} ns: {theirs / ours:5.2f}x{aim}")


def main():
    build = sys.argv[1]
    triangles = int(sys.argv[2]) if len(sys.argv) > 2 else 1000000
    check_calls(build)
    print()
    whole_process(build, triangles, int(os.environ.get("ROUNDS", "11")), int(os.environ.get("SETS", "2")))
    print()
    instructions(build, os.environ.get("SOFT_BUILD"))
    print()
    if os.environ.get("CURVE", "1") != "0":
        sizes = [10**5, 10**6, 10**7] + ([LARGEST_COUNT] if os.environ.get("LARGEST") == "1" else [])
        curve(build, sizes)
        print()
    per_token(build)
    print()
    table_sizing(build)


if __name__ == "__main__":
    main()
