#!/usr/bin/env python3
"""Times whole runs of quirven side by side with hexdump and with a plain copy.

Makes a 32 MB file of each kind, runs quirven, hexdump (which writes the same
table for finite values) and `cat table > copy` in turn, A B A B, checks that
the tables agree, and prints the medians of the time ratios and quirven's peak
memory for a small and a large input.

    bench/compare_runs.py [--quirven build/quirven] [--rounds 7] [--megabytes 32]
"""

import argparse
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


def run(argv, stdout=None):
    """Runs argv; returns the seconds it took."""
    start = time.perf_counter()
    subprocess.run(argv, stdout=stdout or subprocess.DEVNULL, check=True)
    return time.perf_counter() - start


def quirven_argv(quirven, kind, source, table):
    return [quirven, "-fic", source, "-foc", table, "-sl", "2", "-typl", TYPL[kind]]


def compare(quirven, kind, megabytes, rounds, work):
    source = os.path.join(work, kind + ".zeb")
    table = os.path.join(work, kind + ".txt")
    hex_table = os.path.join(work, kind + ".hex.txt")
    copy = os.path.join(work, kind + ".copy.txt")
    make_input(kind, megabytes * 1000 * 1000, source)

    run(quirven_argv(quirven, kind, source, table))
    with open(hex_table, "wb") as out:
        run(["hexdump", *HEXDUMP[kind], source], stdout=out)
    ties = check_against_hexdump(source, table, hex_table)

    to_hexdump, to_copy, times = [], [], []
    for _ in range(rounds):
        ours = run(quirven_argv(quirven, kind, source, table))
        # Each writes its table to a file of its own, emptied as part of the run.
        theirs = run(["sh", "-c", 'exec hexdump "$@" > "$0"', hex_table, *HEXDUMP[kind], source])
        copied = run(["sh", "-c", 'cat "$0" > "$1"', table, copy])
        to_hexdump.append(theirs / ours)
        to_copy.append(ours / copied)
        times.append((ours, theirs, copied))
    table_mb = os.path.getsize(table) / 1e6
    for path in (source, table, hex_table, copy):
        os.remove(path)
    medians = [statistics.median(t[i] for t in times) * 1000 for i in range(3)]
    return statistics.median(to_hexdump), statistics.median(to_copy), table_mb, ties, medians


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


def peak_kib(argv):
    """The peak resident memory of argv, measured by time(1): a small process
    whose own memory does not count, unlike that of a Python parent."""
    result = subprocess.run(["/usr/bin/time", "-f", "%M", *argv], stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, text=True, check=True)
    return int(result.stderr.split()[-1])


def peak_memory(quirven, work):
    rows = []
    for kind in ("double", "long"):
        for size in (32 * 1000, 32 * 1000 * 1000):
            source = os.path.join(work, "peak.zeb")
            table = os.path.join(work, "peak.txt")
            make_input(kind, size, source)
            rows.append((kind, size, peak_kib(quirven_argv(quirven, kind, source, table))))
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


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--quirven", default="build/quirven")
    parser.add_argument("--rounds", type=int, default=7)
    parser.add_argument("--megabytes", type=int, default=32)
    args = parser.parse_args()
    quirven = os.path.abspath(args.quirven)
    if shutil.which("hexdump") is None or not os.access("/usr/bin/time", os.X_OK):
        sys.exit("needs hexdump and /usr/bin/time (Debian: bsdextrautils, time)")

    work = tempfile.mkdtemp(prefix="quirven-bench-")
    try:
        print("Machine: %s" % machine())
        print("%d MB input, 2 columns, median of %d rounds\n" % (args.megabytes, args.rounds))
        print("| kind   | table MB | hexdump time / quirven time | quirven time / copy time |"
              " quirven ms | hexdump ms | copy ms |")
        print("|--------|----------|-----------------------------|--------------------------|"
              "------------|------------|---------|")
        all_ties = 0
        for kind in ("double", "long"):
            faster, slower, table_mb, ties, ms = compare(quirven, kind, args.megabytes, args.rounds, work)
            print("| %-6s | %8.1f | %27.1f | %24.2f | %7.0f | %7.0f | %4.0f |"
                  % (kind, table_mb, faster, slower, *ms))
            all_ties += ties
        print("\nThe tables agree with hexdump's item for item, but for %d exact ties from 1e13 up,"
              "\nwhich quirven rounds away from zero and printf to even." % all_ties)
        print("\n| kind   | input bytes | peak memory (max RSS) |")
        print("|--------|-------------|-----------------------|")
        for kind, size, kib in peak_memory(quirven, work):
            print("| %-6s | %11d | %17.1f MiB |" % (kind, size, kib / 1024))
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
