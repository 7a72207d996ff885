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

Environment: ROUNDS (default 11) for the run of TRIANGLES; CURVE_ROUNDS
(default 5, and 3 from 10^7 triangles on) for the curve, which CURVE=0
leaves out.
"""
import filecmp
import json
import os
import statistics
import subprocess
import sys
import time

TARGET_RATIO = 1.15
SLOT_BYTES = 48
LARGEST_COUNT = 44739241


def spawn(build, argv, stdin_path, stdout_path, stderr_path="-"):
    """Runs argv with the given files; returns (wall s, user s, system s, peak KiB, status)."""
    line = subprocess.run([os.path.join(build, "timed_run"), stdin_path, stdout_path, stderr_path, *argv],
                          check=True, capture_output=True, text=True).stdout.split()
    return float(line[0]), float(line[1]), float(line[2]), int(line[3]), int(line[4])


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


def whole_process(build, triangles, count):
    print(f"==== 1. Whole process, {triangles} triangles, {count} rounds")
    input_path = make_input(build, triangles)
    program = os.path.join(build, "coordentry")
    outputs = {n: os.path.join(build, f"out-{n}.txt") for n in ("coordentry", "floor", "stdio")}
    spawn(build, [program], input_path, outputs["coordentry"])
    spawn(build, [os.path.join(build, "stdio_dialogue")], input_path, outputs["stdio"])
    if not filecmp.cmp(outputs["coordentry"], outputs["stdio"], shallow=False):
        sys.exit("coordentry and the stdio dialogue wrote different bytes")
    print(f"input {os.path.getsize(input_path)} bytes, output {os.path.getsize(outputs['coordentry'])} bytes")
    commands = {
        "coordentry": ([program], input_path, outputs["coordentry"]),
        "platform-floor": floor_command(build, input_path, outputs["floor"], outputs["coordentry"]),
        "stdio": ([os.path.join(build, "stdio_dialogue")], input_path, outputs["stdio"]),
    }
    samples = rounds(build, commands, count)
    for name, runs in samples.items():
        walls = [s[0] for s in runs]
        print(f"{name:15s} wall median {median(walls)*1000:7.1f} ms, min {min(walls)*1000:7.1f} ms  "
              f"(user {median([s[1] for s in runs])*1000:6.1f} ms, "
              f"system {median([s[2] for s in runs])*1000:6.1f} ms, "
              f"peak {median([s[3] for s in runs])/1024:6.1f} MiB)")
    ratio = paired_ratio(samples, "coordentry", "platform-floor")
    verdict = "met" if ratio <= TARGET_RATIO else "NOT met"
    print(f"coordentry / platform floor = {ratio:.3f}, median of the {count} rounds' ratios "
          f"(target {TARGET_RATIO}: {verdict}; of the fastest runs "
          f"{min(s[0] for s in samples['coordentry']) / min(s[0] for s in samples['platform-floor']):.3f})")
    print(f"coordentry / stdio          = {paired_ratio(samples, 'coordentry', 'stdio'):.3f}")
    print(f"stdio / platform floor      = {paired_ratio(samples, 'stdio', 'platform-floor'):.3f}")
    own = median([c[0] - f[0] for c, f in zip(samples["coordentry"], samples["platform-floor"])])
    print(f"the program's own time above the floor: {own / triangles * 1e9:.1f} ns a triangle")


def curve(build, sizes):
    print("==== 2. Time per triangle by count, coordentry beside the platform floor")
    print(f"{'triangles':>10s} {'rounds':>6s} {'ns/triangle':>11s} {'floor ns':>9s} {'own ns':>7s} "
          f"{'ratio':>6s} {'peak MiB':>9s} {'table MiB':>9s} {'peak - table':>12s}")
    program = os.path.join(build, "coordentry")
    for triangles in sizes:
        count = int(os.environ.get("CURVE_ROUNDS", "5" if triangles < 10**7 else "3"))
        input_path = make_input(build, triangles)
        out_program = os.path.join(build, "out-curve-coordentry.txt")
        out_floor = os.path.join(build, "out-curve-floor.txt")
        spawn(build, [program], input_path, out_program)
        commands = {
            "coordentry": ([program], input_path, out_program),
            "platform-floor": floor_command(build, input_path, out_floor, out_program),
        }
        samples = rounds(build, commands, count)
        wall = median([s[0] for s in samples["coordentry"]])
        floor = median([s[0] for s in samples["platform-floor"]])
        own = median([c[0] - f[0] for c, f in zip(samples["coordentry"], samples["platform-floor"])])
        peak = median([s[3] for s in samples["coordentry"]]) / 1024
        table = (triangles + 1) * SLOT_BYTES / 2**20
        print(f"{triangles:>10d} {count:>6d} {wall / triangles * 1e9:>11.1f} {floor / triangles * 1e9:>9.1f} "
              f"{own / triangles * 1e9:>7.1f} {paired_ratio(samples, 'coordentry', 'platform-floor'):>6.3f} "
              f"{peak:>9.1f} {table:>9.1f} {peak - table:>12.1f}")
        for path in (out_program, out_floor):
            os.remove(path)
        if triangles >= 10**7:
            os.remove(input_path)


def table_sizing(build):
    print("==== 4. Sizing the largest table")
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
    print("==== 3. Per token (5 repetitions of at least 0.2 s each; medians)")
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
    whole_process(build, triangles, int(os.environ.get("ROUNDS", "11")))
    print()
    if os.environ.get("CURVE", "1") != "0":
        curve(build, [10**4, 10**5, 10**6, 10**7, LARGEST_COUNT])
        print()
    per_token(build)
    print()
    table_sizing(build)


if __name__ == "__main__":
    main()
