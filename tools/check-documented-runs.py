#!/usr/bin/env python3
"""Runs a program through the runs of tools/documented-runs.txt and checks
what it does in each: its standard output, its report and its exit code.
Checks first that every example command (printf '...' | coordentry) and
every report text of README.md and of the manual page is a run of that
table, or a report text that the test the table names holds, and that the
README's dialogue is the table's first run.

    tools/check-documented-runs.py PROGRAM [ARGUMENT...]   e.g. wine coordentry.exe

The arguments are the command that starts the program (an emulator or wine
before it, for a program this machine does not run itself).
"""
import codecs
import os
import re
import resource
import shutil
import signal
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TABLE = os.path.join(ROOT, "tools", "documented-runs.txt")
README = os.path.join(ROOT, "README.md")
MANUAL = os.path.join(ROOT, "cmake", "package", "coordentry.1.in")

SQUARE = "Введите координаты левой верхней и правой нижней вершин квадрата: "
COUNT = "Введите N: "
TRIANGLE = "Введите координаты вершин {}го треугольника: "
LINE_END = b"\r\n"


def Cp1251(text):
    return text.encode("cp1251")


class Run:
    def __init__(self, fields, line):
        self.where, self.how, self.input, exit, self.stdout, self.report = fields
        self.line = line
        self.bytes = codecs.escape_decode(self.input.encode("ascii"))[0]
        signal_name = re.fullmatch(r"signal (SIG[A-Z]+)", exit)
        self.exit = -getattr(signal, signal_name[1]) if signal_name else int(exit)

    def ExpectedStdout(self):
        if self.stdout == "-":
            return None
        if self.stdout == "none":
            return b""
        out = b""
        for part in self.stdout.split():
            if part == "S":
                out += Cp1251(SQUARE) + LINE_END
            elif part == "C":
                out += Cp1251(COUNT)
            else:
                out += Cp1251(TRIANGLE.format(int(part))) + LINE_END
        return out


def ReadTable():
    runs, elsewhere = [], []
    with open(TABLE, encoding="utf-8") as table:
        for number, line in enumerate(table, 1):
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            fields = line.split("\t")
            if fields[0] == "elsewhere" and len(fields) == 3:
                elsewhere.append((fields[1], fields[2]))
            elif len(fields) == 6:
                runs.append(Run(fields, number))
            else:
                sys.exit(f"FAILED: {TABLE}:{number}: {len(fields)} fields")
    return runs, elsewhere


def Roff(text):
    """The manual page's text as it shows: its escapes and fonts undone."""
    text = text.replace("\\\\", "\x00").replace("\\-", "-").replace("\\&", "")
    return text.replace("\\(bu", "*").replace("\x00", "\\")


def DocumentedReports(readme, manual):
    """Every report text of the two documents: the manual page's entries of
    DIAGNOSTICS (.B KIND: MESSAGE, and the start of those of .BI), the README's table
    rows whose first cell is one."""
    texts = set()
    section = re.search(r"^\.SH DIAGNOSTICS$(.*?)^\.SH ", manual, re.M | re.S)
    if not section:
        sys.exit("FAILED: the manual page has no DIAGNOSTICS")
    for match in re.finditer(r'^\.B[IR]? "?(E[A-Za-z]+: [^"\n]*)"?', section[1], re.M):
        texts.add(match[1].rstrip())
    for match in re.finditer(r"^\| `(E[A-Za-z]+: [^`]*)`", readme, re.M):
        texts.add(match[1])
    return texts


def ExampleInputs(text):
    """The input of every `printf '...' | coordentry` of a document."""
    return re.findall(r"printf '([^']*)' \|\s*coordentry\b", text)


def ReadmeDialogueLines(readme):
    """The lines of the README's dialogue, as it shows them."""
    block = re.search(r"\n\n((?:    .*\n)+)", readme[readme.index("What the operator sees"):])
    return [line[4:] for line in block[1].splitlines()]


def ReadmeDialogue(readme):
    """The README's dialogue, as the bytes its operator types."""
    typed = []
    for line in ReadmeDialogueLines(readme):
        if line.startswith(COUNT):
            typed.append(line[len(COUNT):])
        elif not line.startswith("Введите "):
            typed.append(line)
    return "\\n".join(typed) + "\\n\\n"


def CheckDocuments(runs, elsewhere):
    failures = []
    with open(README, encoding="utf-8") as file:
        readme = file.read()
    with open(MANUAL, encoding="utf-8") as file:
        manual = Roff(file.read())
    inputs = {run.input for run in runs}
    for name, text in (("README.md", readme), ("the manual page", manual)):
        examples = ExampleInputs(text)
        if not examples:
            failures.append(f"{name} shows no example run")
        for example in examples:
            if example not in inputs:
                failures.append(f"{name}'s example printf '{example}' is no run of the table")
    # Its prompts as the program writes them (the line end's blank not shown).
    prompts = {SQUARE.rstrip()} | {TRIANGLE.format(n).rstrip() for n in range(1, 10)}
    for line in ReadmeDialogueLines(readme):
        if line.startswith("Введите ") and line not in prompts and not line.startswith(COUNT):
            failures.append(f"the README's dialogue shows the prompt {line!r}, which the "
                            "program does not write")
    dialogue = ReadmeDialogue(readme)
    if dialogue != runs[0].input:
        failures.append(f"the README's dialogue types {dialogue!r}, the table's first run "
                        f"{runs[0].input!r}")
    reported = {run.report for run in runs}
    for text in sorted(DocumentedReports(readme, manual)):
        if text in reported:
            continue
        tests = [test for start, test in elsewhere if start == text]
        message = text.split(": ", 1)[1].rstrip(".")
        if not tests:
            failures.append(f'the report "{text}" is neither a run of the table nor elsewhere')
        for test in tests:
            with open(os.path.join(ROOT, test), encoding="utf-8") as file:
                if message not in file.read():
                    failures.append(f'{test} does not hold "{message}"')
    return failures


def Start(run, command, scratch):
    """The run's program started as its row says; its output in files."""
    out_path, err_path = os.path.join(scratch, "out"), os.path.join(scratch, "err")
    stdin = subprocess.PIPE
    stdout = open(out_path, "wb")
    preexec = None
    if run.how == "arguments":
        command = command + ["a", "b"]
    elif run.how == "stdin-closed":
        stdin = None
        preexec = lambda: os.close(0)
    elif run.how == "stdout-closed":
        stdout.close()
        stdout = None
        preexec = lambda: os.close(1)
    elif run.how == "stdout-full":
        stdout.close()
        stdout = open("/dev/full", "wb")
    elif run.how == "memory-1g":
        limit = 1 << 30
        preexec = lambda: resource.setrlimit(resource.RLIMIT_AS, (limit, limit))
    elif run.how == "traced":
        if not shutil.which("strace"):
            sys.exit("FAILED: the traced run needs strace (package strace)")
        command = ["strace", "-o", "/dev/null"] + command
    elif run.how != "pipe":
        sys.exit(f"FAILED: {TABLE}:{run.line}: no way '{run.how}'")
    with open(err_path, "wb") as stderr:
        process = subprocess.Popen(command, stdin=stdin, stdout=stdout, stderr=stderr,
                                   preexec_fn=preexec)
        if stdin is not None:
            process.communicate(run.bytes, timeout=120)
        process.wait(timeout=120)
    if stdout is not None:
        stdout.close()
    with open(out_path, "rb") as file:
        out = file.read()
    with open(err_path, "rb") as file:
        err = file.read()
    return process.returncode, out, err


def ExpectedReport(run, module):
    if run.report == "-":
        return None
    kind, message = run.report.split(": ", 1)
    return re.compile(re.escape(f"Exception {kind} in module {module} at ".encode()) +
                      rb"[0-9A-F]{8}\." + LINE_END + re.escape(message.encode()) + LINE_END +
                      LINE_END)


def Main():
    command = sys.argv[1:]
    if not command:
        sys.exit(__doc__)
    runs, elsewhere = ReadTable()
    failures = CheckDocuments(runs, elsewhere)
    module = os.path.basename(command[-1])
    windows = module.endswith(".exe")
    direct = len(command) == 1
    checked = 0
    with tempfile.TemporaryDirectory() as scratch:
        for run in runs:
            if (run.where == "linux" and windows) or (run.where == "direct" and not direct):
                continue
            status, out, err = Start(run, command, scratch)
            checked += 1
            what = f"{TABLE}:{run.line} ({run.how}, {run.input!r})"
            if status != run.exit:
                failures.append(f"{what}: exit code {status}, not {run.exit}")
            expected = run.ExpectedStdout()
            if expected is not None and out != expected:
                failures.append(f"{what}: standard output {out[:300]!r}, not {expected!r}")
            report = ExpectedReport(run, module)
            if report is None and err:
                failures.append(f"{what}: standard error {err[:300]!r}, not empty")
            if report is not None and not report.fullmatch(err):
                failures.append(f"{what}: standard error {err[:300]!r}, not {run.report!r}")
    for failure in failures:
        print(f"FAILED: {failure}")
    if failures:
        sys.exit(f"FAILED: {' '.join(command)} against the documented runs")
    print(f"{' '.join(command)}: {checked} documented runs as documented")


Main()
