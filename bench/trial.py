#!/usr/bin/env python3
"""Two builds of coordentry side by side: how much one step of the program
gains against its plain form.

    trial.py BENCH_BUILD PROGRAM_A PROGRAM_B [TRIANGLES]

Prints, for each program, the instructions a triangle (valgrind's callgrind
over 100,000 triangles, from a file to a file) and then B's wall time over
A's, the median of ROUNDS (default 11) rounds' ratios, with the runs of a
round back to back in alternating order (bench/measure.py). Both programs
must write the same bytes. BENCH_BUILD holds timed_run and make_input (the
bench preset's build-bench/).
"""
import filecmp
import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import measure  # noqa: E402

CALLGRIND_TRIANGLES = 100000


def instructions(program, input_path):
    with tempfile.TemporaryDirectory() as scratch:
        out = os.path.join(scratch, "callgrind.out")
        with open(input_path, "rb") as stdin, open(os.path.join(scratch, "stdout"), "wb") as stdout:
            run = subprocess.run(["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}",
                                  program], stdin=stdin, stdout=stdout, stderr=subprocess.PIPE,
                                 text=True, check=True)
    return int(re.search(r"Collected : (\d+)", run.stderr).group(1))


def main():
    build, a, b = sys.argv[1:4]
    triangles = int(sys.argv[4]) if len(sys.argv) > 4 else 1000000
    rounds = int(os.environ.get("ROUNDS", "11"))
    small = measure.make_input(build, CALLGRIND_TRIANGLES)
    counts = {name: instructions(program, small) for name, program in (("A", a), ("B", b))}
    for name, program in (("A", a), ("B", b)):
        per = counts[name] / CALLGRIND_TRIANGLES
        print(f"{name} {program}: {per:8.1f} instructions a triangle")
    difference = (counts['B'] - counts['A']) / CALLGRIND_TRIANGLES
    print(f"B - A: {difference:+.1f} instructions a triangle "
          f"({counts['B'] / counts['A'] - 1:+.1%})")
    input_path = measure.make_input(build, triangles)
    outputs = {name: os.path.join(build, f"out-trial-{name}.txt") for name in "AB"}
    commands = {name: ([program], input_path, outputs[name])
                for name, program in (("A", a), ("B", b))}
    samples = measure.rounds(build, commands, rounds)
    if not filecmp.cmp(outputs["A"], outputs["B"], shallow=False):
        sys.exit("the two programs wrote different bytes")
    ratio = measure.paired_ratio(samples, "B", "A")
    own = measure.median([y[0] - x[0] for x, y in zip(samples["A"], samples["B"])])
    print(f"B / A wall time, median of {rounds} rounds' ratios: {ratio:.3f} "
          f"({own / triangles * 1e9:+.1f} ns a triangle; {triangles} triangles)")
    for path in outputs.values():
        os.remove(path)


if __name__ == "__main__":
    main()
