#!/usr/bin/env python3
"""cross-sample.py - holds a cross build of tarvel (the aarch64 one under
qemu-user) against the native one over large random samples, and traces
every difference to the design speed.

    tools/cross-sample.py NATIVE_BUILD CROSS_BUILD [--launcher WORDS]
                          [--runs N] [--speeds M] [--seed S] [--jobs J]

NATIVE_BUILD and CROSS_BUILD are build directories with the tests built
(tarvel and tests/speed_probe in each); the cross build's programs run
under the launcher (default "qemu-aarch64-static -L /usr/aarch64-linux-gnu",
the root of the cross toolchain's libraries, for the dynamic speed_probe).

1. Speeds: M random weights and areas (default 200000), of every magnitude
   from a kilogram on a square kilometre to a thousand tonnes on a square
   decimetre, go through both builds' speed_probe; the script counts the
   design speeds that differ and checks that each differs by one unit in
   its last place.
2. Whole runs: N random inputs (default 20000) of every plausible
   magnitude and written form, each run by both programs in a fresh
   directory; standard output, tarvel.out and the exit status are
   compared.  Every run that differs must have design speeds one unit
   apart in the two builds, and every run whose speeds agree must be
   identical: anything else is an untraced difference.
3. Whole runs where the speeds differ: each weight and area of (1) whose
   speeds differ, in both landing cases at three tyre pressures, compared
   and traced as in (2): whether one unit of the speed reaches a byte.

Exit status 0 if every difference is so traced, 1 otherwise.
"""
import argparse
import concurrent.futures
import os
import random
import struct
import subprocess
import sys
import tempfile

from typed_numbers import typed

TIMEOUT = 60


def number_text(rng, low_exp, high_exp):
    """A positive number of magnitude 10^low_exp .. 10^high_exp, written in
    one of the forms people type."""
    return typed(rng, 10 ** rng.uniform(low_exp, high_exp), least_whole=1)


def random_speed_inputs(rng, count):
    return [(number_text(rng, 0, 6), number_text(rng, -2, 6)) for _ in range(count)]


def random_runs(rng, count):
    runs = []
    for _ in range(count):
        weight = number_text(rng, 1, 5)     # 10 kg .. 100 t
        area = number_text(rng, 0, 3)       # 1 .. 1000 m2
        flag = rng.choice(["1", "1", "0", "2"])
        pressure = number_text(rng, -1.5, 1.5)
        runs.append((weight, area, flag, pressure))
    return runs


def probe(command, pairs):
    """VYE bits (an int) or None for each (weight, area)."""
    data = "".join("%s %s\n" % p for p in pairs).encode()
    out = subprocess.run(command, input=data, stdout=subprocess.PIPE, check=True).stdout.decode().split("\n")
    speeds = []
    for line in out[:len(pairs)]:
        speeds.append(None if line == "-" else int(line.split()[0], 16))
    if len(speeds) != len(pairs):
        sys.exit("speed_probe gave %d lines for %d inputs" % (len(speeds), len(pairs)))
    return speeds


def one_unit_apart(a, b):
    """Two positive doubles' bits that are neighbours."""
    return a is not None and b is not None and abs(a - b) == 1


def run_program(command, data):
    with tempfile.TemporaryDirectory() as work:
        try:
            p = subprocess.run(command, input=data, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                               cwd=work, timeout=TIMEOUT)
            out, status = p.stdout, p.returncode
        except subprocess.TimeoutExpired:
            out, status = b"", "timeout"
        report = os.path.join(work, "tarvel.out")
        content = open(report, "rb").read() if os.path.isfile(report) else None
        return out, content, status


def whole_runs(title, runs, programs, probes, jobs):
    """Runs both programs on each input and traces every difference to the
    design speed; prints the figures and returns the untraced differences."""
    inputs = [("%s\n%s\n%s\n%s\n\n" % r).encode() for r in runs]
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        results = list(pool.map(lambda d: (run_program(programs[0], d), run_program(programs[1], d)), inputs))
    speeds_a = probe(probes[0], [(r[0], r[1]) for r in runs])
    speeds_b = probe(probes[1], [(r[0], r[1]) for r in runs])
    identical = untraced = 0
    silent = 0   # speeds one unit apart, every byte the same
    shown = 0    # speeds one unit apart, the run differs
    statuses = {}

    def what_differs(x, y):
        return ", ".join(what for what, p, q in zip(("stdout", "tarvel.out", "status"), x, y) if p != q)

    for run, (x, y), va, vb in zip(runs, results, speeds_a, speeds_b):
        statuses[x[2]] = statuses.get(x[2], 0) + 1
        same = x == y
        identical += same
        if va == vb:
            if not same:
                untraced += 1
                print("  UNTRACED %s: same speed, different %s" % (" ".join(run), what_differs(x, y)))
        elif one_unit_apart(va, vb):
            if same:
                silent += 1
            else:
                shown += 1
                print("  last bit of VYE %s: %016x / %016x, %s differ" % (" ".join(run), va, vb, what_differs(x, y)))
        else:
            untraced += 1
            print("  FAR %s: speeds %s / %s" % (" ".join(run), va, vb))
    print("%s: %d, identical %d (%.3f%%); speeds one unit apart in %d, of which %d change a byte; "
          "untraced differences %d; exit statuses: %s" % (
              title, len(runs), identical, 100.0 * identical / max(1, len(runs)), silent + shown, shown, untraced,
              ", ".join("%s x%d" % (k, v) for k, v in sorted(statuses.items(), key=str))))
    return untraced


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("native")
    ap.add_argument("cross")
    ap.add_argument("--launcher", default="qemu-aarch64-static -L /usr/aarch64-linux-gnu")
    ap.add_argument("--runs", type=int, default=20000)
    ap.add_argument("--speeds", type=int, default=200000)
    ap.add_argument("--seed", type=int, default=64)
    ap.add_argument("--jobs", type=int, default=6)
    args = ap.parse_args()
    rng = random.Random(args.seed)
    native = os.path.abspath(args.native)
    cross = os.path.abspath(args.cross)
    launcher = args.launcher.split()
    probes = ([os.path.join(native, "tests", "speed_probe")],
              launcher + [os.path.join(cross, "tests", "speed_probe")])
    programs = ([os.path.join(native, "tarvel")], launcher + [os.path.join(cross, "tarvel")])
    untraced = 0

    # 1. Speeds, in chunks over the jobs.
    pairs = random_speed_inputs(rng, args.speeds)
    chunks = [pairs[i:i + 20000] for i in range(0, len(pairs), 20000)]
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        a = sum(pool.map(lambda c: probe(probes[0], c), chunks), [])
        b = sum(pool.map(lambda c: probe(probes[1], c), chunks), [])
    differ = [(p, x, y) for p, x, y in zip(pairs, a, b) if x != y]
    far = [d for d in differ if not one_unit_apart(d[1], d[2])]
    untraced += len(far)
    floor = struct.unpack("<Q", struct.pack("<d", 2.13))[0]
    above = sum(1 for x in a if x is not None and x != floor)
    print("speeds: %d weights and areas (%d above the 2.13 m/s floor), %d design speeds differ "
          "(%.4f%% of those above it), %d of them by more than one unit"
          % (len(pairs), above, len(differ), 100.0 * len(differ) / max(1, above), len(far)))
    for (w, s), x, y in far:
        print("  FAR %s %s: %s %s" % (w, s, x, y))

    # 2. Whole runs of random inputs; 3. whole runs on the weights and areas
    # whose speeds differ, in both landing cases and at three pressures.
    untraced += whole_runs("whole runs", random_runs(rng, args.runs), programs, probes, args.jobs)
    targeted = [(w, s, flag, po) for (w, s), _, _ in differ for flag in ("1", "0") for po in ("2", "0.5", "6")]
    if targeted:
        untraced += whole_runs("whole runs where the speeds differ", targeted, programs, probes, args.jobs)
    return 1 if untraced else 0


if __name__ == "__main__":
    sys.exit(main())
