#!/usr/bin/env python3
"""Times whole runs of quirven against the floor of writing its table, against
an earlier build of quirven, against hexdump and against a plain copy.

Makes a 32 MB input of each kind and, for every comparison, runs the commands
in turn, each round starting with the next (A B C, B C A, C A B ...), each
timed run writing a new file: earlier outputs are removed and `sync` is run
before it, outside the timing. Prints the medians of the time ratios of the
runs side by side, and quirven's peak memory.

- floor: write_floor (bench/write_floor.cpp) writes as many bytes as the table
  from one warm 1 MiB buffer in 1 MiB writes, with the converter's reserve
  steps; under taskset for each CPU set (1, 2, 4 and all CPUs), with the
  earlier build beside it when --baseline is given;
- /dev/null as the table, under taskset for each CPU set of --null-cpus (all
  CPUs unless told): the earlier build's time over quirven's;
- hexdump writing the same table (checked item for item) and `cat table > copy`.

With --runs N the comparisons with the floor and into /dev/null are made N
times over, and the targets below are reported as the least, median and
greatest of the runs' medians, each met or not:

- quirven / floor, 1 CPU: doubles at most 1.6, longs at most 1.5;
- quirven / floor, 2 CPUs: at most 1.3;
- quirven / floor, all CPUs: at most 1.3 in every run;
- into /dev/null on 1 CPU: the earlier build's time at least 3 times
  quirven's for doubles (with --baseline and 1 in --null-cpus).

    bench/compare_runs.py [--quirven build/quirven] [--floor build/bench/write_floor]
                          [--baseline OTHER/quirven] [--rounds 7] [--megabytes 32]
                          [--cpus 1,2,4,all] [--null-cpus all] [--runs 1]
"""

import argparse
import filecmp
import os
import platform
import random
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import time
from decimal import Decimal

HEXDUMP = {
    "double": ["-v", "-e", '1/8 "%18.12e\t" 1/8 "%18.12e\r\n"'],
    "long": ["-v", "-e", '1/4 "%d\t" 1/4 "%d\r\n"'],
}
TYPL = {"double": "0", "long": "1"}


def measurement_doubles(count, rng):
    """Mostly 16 to 17 significant digits with exponents from -8 to 8; a fifth
    random finite bit patterns."""
    values = []
    for i in range(count):
        if i % 5 == 4:
            while True:
                bits = rng.getrandbits(64)
                if (bits >> 52) & 0x7FF != 0x7FF:
                    break
            values.append(struct.unpack("<d", struct.pack("<Q", bits))[0])
        else:
            sign = -1.0 if rng.getrandbits(1) else 1.0
            values.append(sign * rng.uniform(1.0, 10.0) * 10.0 ** rng.randint(-8, 8))
    return struct.pack("<%dd" % count, *values)


def make_input(kind, size, path, seed=2026):
    rng = random.Random(seed)
    if kind == "double":
        data = measurement_doubles(size // 8, rng)
    else:
        data = rng.randbytes(size - size % 4)
    with open(path, "wb") as f:
        f.write(data)


def timed(argv, outputs=(), stdout=None):
    """Runs argv on fresh outputs: removes them and syncs first, outside the
    timing; returns the seconds the run took."""
    for path in outputs:
        if os.path.exists(path):
            os.remove(path)
    subprocess.run(["sync"], check=True)
    start = time.perf_counter()
    subprocess.run(argv, stdout=stdout or subprocess.DEVNULL, check=True)
    return time.perf_counter() - start


def on_cpus(cpus, argv):
    return argv if cpus is None else ["taskset", "-c", cpus, *argv]


def quirven_argv(quirven, kind, source, table):
    return [quirven, "-fic", source, "-foc", table, "-sl", "2", "-typl", TYPL[kind]]


def side_by_side(commands, rounds):
    """commands: (name, argv, outputs); returns each name's times. Each round
    starts with the next command: on this kind of machine the first of a round
    ran some per cent faster than the others, whichever it was."""
    times = {name: [] for name, _, _ in commands}
    for r in range(rounds):
        k = r % len(commands)
        for name, argv, outputs in commands[k:] + commands[:k]:
            times[name].append(timed(argv, outputs))
    return times


def ratio(times, a, b):
    """The median of the ratios a / b of the runs side by side."""
    return statistics.median(x / y for x, y in zip(times[a], times[b]))


def ms(times, name):
    return statistics.median(times[name]) * 1000


def cpu_sets(counts, first):
    sets = []
    for word in counts.split(","):
        if word == "all":
            sets.append(("all (%d)" % len(os.sched_getaffinity(0)), None))
        else:
            n = int(word)
            sets.append((str(n), "%d-%d" % (first, first + n - 1)))
    return sets


def compare_with_floor(args, kind, source, work):
    table = os.path.join(work, kind + ".txt")
    floor_file = os.path.join(work, kind + ".floor.txt")
    base_table = os.path.join(work, kind + ".baseline.txt")
    rows = []
    for label, cpus in cpu_sets(args.cpus, args.first_cpu):
        # The tables of both builds must be the same, byte for byte.
        timed(on_cpus(cpus, quirven_argv(args.quirven, kind, source, table)), [table])
        table_bytes = os.path.getsize(table)
        commands = [
            ("floor", on_cpus(cpus, [args.floor, floor_file, str(table_bytes)]), [floor_file]),
            ("quirven", on_cpus(cpus, quirven_argv(args.quirven, kind, source, table)), [table]),
        ]
        if args.baseline:
            timed(on_cpus(cpus, quirven_argv(args.baseline, kind, source, base_table)), [base_table])
            if not filecmp.cmp(table, base_table, shallow=False):
                sys.exit("%s, %s CPUs: the tables of quirven and the baseline differ" % (kind, label))
            commands.append(("baseline", on_cpus(cpus, quirven_argv(args.baseline, kind, source, base_table)),
                             [base_table]))
        times = side_by_side(commands, args.rounds)
        row = [kind, label, ratio(times, "quirven", "floor")]
        if args.baseline:
            row += [ratio(times, "baseline", "floor"), ratio(times, "quirven", "baseline")]
        row += [ms(times, "floor"), ms(times, "quirven")] + ([ms(times, "baseline")] if args.baseline else [])
        rows.append(row)
    for path in (table, floor_file, base_table):
        if os.path.exists(path):
            os.remove(path)
    return rows


def compare_into_null(args, kind, source):
    rows = []
    for label, cpus in cpu_sets(args.null_cpus, args.first_cpu):
        commands = [("quirven", on_cpus(cpus, quirven_argv(args.quirven, kind, source, os.devnull)), []),
                    ("baseline", on_cpus(cpus, quirven_argv(args.baseline, kind, source, os.devnull)), [])]
        times = side_by_side(commands, args.rounds)
        rows.append([kind, label, ratio(times, "baseline", "quirven"), ms(times, "quirven"),
                     ms(times, "baseline")])
    return rows


# (what, kind, CPUs, bound, sense, over): the targets of --runs. "floor" is
# quirven / floor, "null" the earlier build's time over quirven's into /dev/null;
# sense is at most (<=) or at least (>=); over which of the runs' medians the
# target is judged: the median of them, or every one.
TARGETS = [
    ("floor", "double", "1", 1.6, "<=", "median"),
    ("floor", "long", "1", 1.5, "<=", "median"),
    ("floor", "double", "2", 1.3, "<=", "median"),
    ("floor", "long", "2", 1.3, "<=", "median"),
    ("floor", "double", "all", 1.3, "<=", "every"),
    ("floor", "long", "all", 1.3, "<=", "every"),
    ("null", "double", "1", 3.0, ">=", "median"),
]


def report_targets(results):
    """results: (what, kind, CPUs) -> the ratio of each run."""
    rows = []
    for what, kind, cpus, bound, sense, over in TARGETS:
        key = (what, kind, cpus)
        if key not in results:
            continue
        values = results[key]
        judged = statistics.median(values) if over == "median" else (
            max(values) if sense == "<=" else min(values))
        met = judged <= bound if sense == "<=" else judged >= bound
        name = "quirven / floor" if what == "floor" else "baseline / quirven into /dev/null"
        rows.append([kind, cpus, name, "%s %.1f%s" % (sense, bound, ", every run" if over == "every" else ""),
                     min(values), statistics.median(values), max(values), "met" if met else "NOT met"])
    print("Targets over %d runs (least / median / greatest of the runs' medians):\n" %
          max((len(v) for v in results.values()), default=0))
    print_table(["kind", "CPUs", "ratio", "target", "min", "median", "max", ""], rows,
                ["%s", "%s", "%s", "%s", "%.2f", "%.2f", "%.2f", "%s"])


def cpus_label(label):
    """The CPU set as TARGETS names it: "all (15)" is "all"."""
    return label.split(" ")[0]


def compare_with_hexdump(args, kind, source, work):
    table = os.path.join(work, kind + ".txt")
    hex_table = os.path.join(work, kind + ".hex.txt")
    copy = os.path.join(work, kind + ".copy.txt")
    timed(quirven_argv(args.quirven, kind, source, table), [table])
    with open(hex_table, "wb") as out:
        subprocess.run(["hexdump", *HEXDUMP[kind], source], stdout=out, check=True)
    ties = check_against_hexdump(source, table, hex_table)
    table_mb = os.path.getsize(table) / 1e6
    # The copy reads the last table quirven wrote, which its own run leaves in place.
    commands = [
        ("quirven", quirven_argv(args.quirven, kind, source, table), [table]),
        ("hexdump", ["sh", "-c", 'exec hexdump "$@" > "$0"', hex_table, *HEXDUMP[kind], source], [hex_table]),
        ("copy", ["sh", "-c", 'cat "$0" > "$1"', table, copy], [copy]),
    ]
    times = side_by_side(commands, args.rounds)
    for path in (table, hex_table, copy):
        os.remove(path)
    return ([kind, table_mb, ratio(times, "hexdump", "quirven"), ratio(times, "quirven", "copy"),
             ms(times, "quirven"), ms(times, "hexdump"), ms(times, "copy")], ties)


def is_tie_from_1e13_up(value):
    """An exact tie at the 13th significant digit, from 1e13 up: printf rounds
    it to even, quirven away from zero."""
    exact = Decimal(value)
    if abs(exact) < 10**13 or exact != exact.to_integral_value():
        return False
    dropped = str(abs(int(exact)))[13:]
    return dropped == "5" + "0" * (len(dropped) - 1)


def check_against_hexdump(source, table, hex_table):
    """The tables must agree item for item, but for exact ties from 1e13 up;
    returns how many of those there were."""
    with open(table, "rb") as f:
        ours = f.read()
    with open(hex_table, "rb") as f:
        theirs = f.read()
    if ours == theirs:
        return 0
    ours, theirs = ours.replace(b"\r\n", b"\t").split(b"\t"), theirs.replace(b"\r\n", b"\t").split(b"\t")
    if len(ours) != len(theirs):
        sys.exit("the tables of quirven and hexdump hold different numbers of items")
    with open(source, "rb") as f:
        data = f.read()
    ties = 0
    for i, (a, b) in enumerate(zip(ours, theirs)):
        if a != b:
            value = struct.unpack_from("<d", data, 8 * i)[0]
            if not is_tie_from_1e13_up(value):
                sys.exit("item %d differs: quirven %s, hexdump %s" % (i, a.decode(), b.decode()))
            ties += 1
    return ties


def peak_kib(argv, outputs):
    """The peak resident memory of argv, measured by time(1): a small process
    whose own memory does not count, unlike that of a Python parent."""
    for path in outputs:
        if os.path.exists(path):
            os.remove(path)
    subprocess.run(["sync"], check=True)
    result = subprocess.run(["/usr/bin/time", "-f", "%M", *argv], stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, text=True, check=True)
    return int(result.stderr.split()[-1])


def peak_memory(quirven, kind, large_source, work):
    """For a small input, the 32 MB one and 8 copies of it end to end."""
    rows = []
    source = os.path.join(work, "peak.zeb")
    table = os.path.join(work, "peak.txt")
    make_input(kind, 32 * 1000, source)
    rows.append((kind, os.path.getsize(source), peak_kib(quirven_argv(quirven, kind, source, table), [table])))
    rows.append((kind, os.path.getsize(large_source),
                 peak_kib(quirven_argv(quirven, kind, large_source, table), [table])))
    with open(large_source, "rb") as f:
        data = f.read()
    with open(source, "wb") as f:
        for _ in range(8):
            f.write(data)
    rows.append((kind, os.path.getsize(source), peak_kib(quirven_argv(quirven, kind, source, table), [table])))
    os.remove(source)
    os.remove(table)
    return rows


def machine():
    model = platform.processor() or platform.machine()
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    model = line.split(":", 1)[1].strip()
                    break
    except OSError:
        pass
    return "%s, %d cores, Linux %s" % (model, os.cpu_count(), platform.release())


def print_table(header, rows, formats):
    cells = [[(f % v).strip() for f, v in zip(formats, row)] for row in rows]
    widths = [max(len(h), *(len(r[i]) for r in cells)) for i, h in enumerate(header)]
    print("| " + " | ".join(h.ljust(w) for h, w in zip(header, widths)) + " |")
    print("|" + "|".join("-" * (w + 2) for w in widths) + "|")
    for row in cells:
        print("| " + " | ".join(c.ljust(w) if i < 2 else c.rjust(w)
                                for i, (c, w) in enumerate(zip(row, widths))) + " |")
    print()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--quirven", default="build/quirven")
    parser.add_argument("--floor", default="build/bench/write_floor")
    parser.add_argument("--baseline", help="another build of quirven to compare with")
    parser.add_argument("--rounds", type=int, default=7)
    parser.add_argument("--megabytes", type=int, default=32)
    parser.add_argument("--cpus", default="1,2,4,all", help="CPU counts for taskset, or all")
    parser.add_argument("--null-cpus", default="all", help="CPU counts for the /dev/null comparison")
    parser.add_argument("--runs", type=int, default=1, help="times to make the floor and /dev/null comparisons")
    parser.add_argument("--first-cpu", type=int, default=0, help="the first CPU of each set")
    parser.add_argument("--skip", default="", help="sections to leave out: floor,null,hexdump,memory")
    args = parser.parse_args()
    args.quirven = os.path.abspath(args.quirven)
    args.floor = os.path.abspath(args.floor)
    args.baseline = args.baseline and os.path.abspath(args.baseline)
    skip = set(filter(None, args.skip.split(",")))
    for tool in ("hexdump", "taskset"):
        if shutil.which(tool) is None:
            sys.exit("needs hexdump, taskset and /usr/bin/time (Debian: bsdextrautils, util-linux, time)")
    if not os.access("/usr/bin/time", os.X_OK):
        sys.exit("needs /usr/bin/time (Debian: time)")
    if not os.access(args.floor, os.X_OK):
        sys.exit("no %s: build the benchmarks (-DQUIRVEN_BENCH=ON)" % args.floor)

    work = tempfile.mkdtemp(prefix="quirven-bench-")
    try:
        print("Machine: %s" % machine())
        print("%d MB input, 2 columns, median of %d rounds; every timed run writes a new file,"
              " after sync\n" % (args.megabytes, args.rounds))
        sources = {}
        for kind in ("double", "long"):
            sources[kind] = os.path.join(work, kind + ".zeb")
            make_input(kind, args.megabytes * 1000 * 1000, sources[kind])

        results = {}
        for run in range(args.runs):
            if args.runs > 1:
                print("Run %d of %d\n" % (run + 1, args.runs))
            if "floor" not in skip:
                header = ["kind", "CPUs", "quirven / floor"]
                formats = ["%s", "%s", "%.2f"]
                if args.baseline:
                    header += ["baseline / floor", "quirven / baseline"]
                    formats += ["%.2f", "%.2f"]
                header += ["floor ms", "quirven ms"] + (["baseline ms"] if args.baseline else [])
                formats += ["%.1f", "%.1f"] + (["%.1f"] if args.baseline else [])
                rows = []
                for kind in ("double", "long"):
                    rows += compare_with_floor(args, kind, sources[kind], work)
                print("Into a regular file, time ratios:\n")
                print_table(header, rows, formats)
                for row in rows:
                    results.setdefault(("floor", row[0], cpus_label(row[1])), []).append(row[2])

            if args.baseline and "null" not in skip:
                rows = []
                for kind in ("double", "long"):
                    rows += compare_into_null(args, kind, sources[kind])
                print("Into /dev/null:\n")
                print_table(["kind", "CPUs", "baseline time / quirven time", "quirven ms", "baseline ms"],
                            rows, ["%s", "%s", "%.2f", "%.1f", "%.1f"])
                for row in rows:
                    results.setdefault(("null", row[0], cpus_label(row[1])), []).append(row[2])
        if args.runs > 1:
            report_targets(results)

        if "hexdump" not in skip:
            rows, all_ties = [], 0
            for kind in ("double", "long"):
                row, ties = compare_with_hexdump(args, kind, sources[kind], work)
                rows.append(row)
                all_ties += ties
            print_table(["kind", "table MB", "hexdump time / quirven time", "quirven time / copy time",
                         "quirven ms", "hexdump ms", "copy ms"], rows,
                        ["%s", "%.1f", "%.1f", "%.2f", "%.0f", "%.0f", "%.0f"])
            print("The tables agree with hexdump's item for item, but for %d exact ties from 1e13 up,"
                  "\nwhich quirven rounds away from zero and printf to even.\n" % all_ties)

        if "memory" not in skip:
            rows = []
            for kind in ("double", "long"):
                rows += peak_memory(args.quirven, kind, sources[kind], work)
            print_table(["kind", "input bytes", "peak memory (max RSS)"],
                        [(k, s, kib / 1024) for k, s, kib in rows], ["%s", "%d", "%.1f MiB"])
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
