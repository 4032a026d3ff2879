#!/usr/bin/env python3
"""same-behaviour.py - runs two builds of tarvel over the same inputs and
reports every input on which they differ in standard output, tarvel.out or
exit status.

    tools/same-behaviour.py OLD_TARVEL NEW_TARVEL [--random N] [--seed S]
                            [--new-launcher WORDS]

For a change that must leave every byte the program writes as it was: the
old build is the reference, the new one the change.  The inputs are the
typical run, the courses of the balance search, the tyre cap, six-digit
fields, negative and huge values, every kind of bad input, the flag's base
prefixes, a refused report file, a report or screen that cannot be written,
and N random valid inputs (default 300) drawn with a fixed seed.  Exit
status 0 if the two agree everywhere, 1 otherwise.  --new-launcher runs
the new build under an emulator, e.g. "qemu-aarch64-static" for the
aarch64 program.
"""
import argparse
import concurrent.futures
import os
import random
import subprocess
import sys
import tempfile

from typed_numbers import typed

TIMEOUT = 20


def fixed_cases():
    """(name, stdin bytes, setup) for the cases chosen by hand."""
    def run(*lines, tail=b"\n"):
        return "\n".join(lines).encode() + b"\n" + tail

    rows = [
        ("typical", run("1000", "15", "1", "2")),
        ("max case", run("1000", "15", "0", "2")),
        ("tyre cap", run("600", "12", "1", "0.5")),
        ("first point overshoots", run("100", "15", "1", "2")),
        ("no overshoot", run("3000", "18", "1", "4")),
        ("endless course", run("30", "15", "1", "2")),
        ("six-digit works", run("20000", "40", "1", "5")),
        ("negative pressure", run("1000", "15", "1", "-2")),
        ("small negative pressure", run("1000", "15", "1", "-0.1")),
        ("tiny negative pressure", run("1000", "15", "1", "-0.005")),
        ("both negative", run("-1000", "-15", "1", "2")),
        ("bad weight 106", run("1,5", "15", "1", "2")),
        ("bad area 106", run("1000", "abc", "1", "2")),
        ("bad flag 106", run("1000", "15", "1.0", "2")),
        ("bad pressure 106", run("1000", "15", "1", "e5")),
        ("flag 201", run("1000", "15", "40000", "2")),
        ("flag $FFFF 201", run("1000", "15", "$FFFF", "2")),
        ("flag 2147483648 106", run("1000", "15", "2147483648", "2")),
        ("zero area 200/207", run("1000", "0", "1", "2")),
        ("zero weight 200", run("0", "15", "1", "2")),
        ("opposite signs 207", run("-1000", "15", "1", "2")),
        ("zero pressure 200", run("1000", "15", "1", "0")),
        ("huge pressure 205", run("1000", "15", "1", "1e305")),
        ("tiny pressure 205", run("1000", "15", "1", "1e-306")),
        ("sweep overflow 205", run("1000", "15", "1", "5e-306")),
        ("huge weight 205", run("1e207", "15", "1", "2")),
        ("1e-9863 205", run("1e-9863", "15", "1", "2")),
        ("1e-5000 is 0", run("1e-5000", "15", "1", "2")),
        ("only weight line", b"1000\n"),
        ("weight and empty line", b"1000\n\n"),
        ("no input", b""),
        ("end mark at weight", b"\x1a"),
        ("end mark at flag", b"1000\n15\n\x1a\n2\n"),
        ("end mark at wait", b"1000\n15\n1\n2\n\x1a"),
        ("no wait line", b"1000\n15\n1\n2\n"),
        ("two numbers on a line", run("1000 15", "15", "1", "2")),
        ("blank lines first", b"\n\n  \n1000\n15\n1\n2\n\n"),
        ("CR line ends", b"1000\r15\r1\r2\r\r"),
        ("CR LF line ends", b"1000\r\n15\r\n1\r\n2\r\n\r\n"),
        ("300 digits", run("1" * 300, "15", "1", "2")),
        ("-0 weight", run("-0", "15", "1", "2")),
        ("8.48538017", run("8.48538017", "15", "1", "2")),
    ]
    for flag in ["$1", "0x1", "0X1", "x1", "X1", "%1", "&1", "+1", "01", "-1",
                 "$FFFFFFFF", "-$FFFFFFFF", "-2147483648", "12", "-32768", "32767"]:
        rows.append(("flag " + flag, run("1000", "15", flag, "2")))
    for place in range(4):
        lines = ["1000", "15", "1", "2"]
        lines[place] = "1e400"
        rows.append(("1e400 at prompt %d" % (place + 1), run(*lines)))
    cases = [(name, data, None) for name, data in rows]
    cases += [
        ("report is a directory", run("1000", "15", "1", "2"), "report-dir"),
        ("report cannot be written (inside OUT1)", run("1000", "15", "1", "2"), "report-full"),
        ("screen cannot be written", run("1000", "15", "1", "2"), "stdout-full"),
        ("standard input closed", b"", "stdin-closed"),
    ]
    return cases


def random_number(rng, low, high):
    return typed(rng, rng.uniform(low, high), ("whole", "fixed", "exponent", "shortest", "full"))


def random_cases(count, seed):
    rng = random.Random(seed)
    cases = []
    for k in range(count):
        weight = random_number(rng, 40, 25000)
        area = random_number(rng, 4, 70)
        flag = rng.choice(["1", "0", "2", "-1", "$1", "1", "1"])
        pressure = random_number(rng, 0.05, 9)
        data = ("%s\n%s\n%s\n%s\n\n" % (weight, area, flag, pressure)).encode()
        cases.append(("random %d: %s %s %s %s" % (k, weight, area, flag, pressure), data, None))
    return cases


def run_one(command, data, setup):
    with tempfile.TemporaryDirectory() as work:
        report = os.path.join(work, "tarvel.out")
        stdout = subprocess.PIPE
        if setup == "report-dir":
            os.mkdir(report)
        elif setup == "report-full":
            os.symlink("/dev/full", report)
        elif setup == "stdout-full":
            stdout = open("/dev/full", "wb")
        io = {"input": data}
        if setup == "stdin-closed":
            io = {"stdin": subprocess.DEVNULL, "preexec_fn": lambda: os.close(0)}
        try:
            p = subprocess.run(command, stdout=stdout, stderr=subprocess.PIPE, cwd=work,
                               timeout=TIMEOUT, **io)
            out, status = p.stdout, p.returncode
        except subprocess.TimeoutExpired:
            out, status = b"", "timeout"
        finally:
            if stdout is not subprocess.PIPE:
                stdout.close()
        content = None
        if os.path.isfile(report) and not os.path.islink(report):
            with open(report, "rb") as f:
                content = f.read()
        return out, content, status


def compare(old, new, case):
    name, data, setup = case
    a = run_one(old, data, setup)
    b = run_one(new, data, setup)
    diffs = [what for what, x, y in zip(("stdout", "tarvel.out", "status"), a, b) if x != y]
    return name, diffs, a[2]


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("old")
    ap.add_argument("new")
    ap.add_argument("--random", type=int, default=300)
    ap.add_argument("--seed", type=int, default=866)
    ap.add_argument("--new-launcher", default="", help="words that run NEW (an emulator)")
    args = ap.parse_args()
    old = [os.path.abspath(args.old)]
    new = args.new_launcher.split() + [os.path.abspath(args.new)]
    cases = fixed_cases() + random_cases(args.random, args.seed)
    statuses = {}
    failed = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=6) as pool:
        for name, diffs, status in pool.map(lambda c: compare(old, new, c), cases):
            statuses[status] = statuses.get(status, 0) + 1
            if diffs:
                failed += 1
                print("DIFFERS %s: %s" % (name, ", ".join(diffs)))
    print("%d inputs, %d differ; exit statuses seen: %s" % (
        len(cases), failed, ", ".join("%s x%d" % (k, v) for k, v in sorted(statuses.items(), key=str))))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
