#!/usr/bin/env bash
# Soak test, outside CI: converts an input of several GiB of each kind and
# checks that every value became an item, that the rows and line ends are all
# there, that the first items show their values, and that the peak memory
# stays small whatever the size. The table goes through a pipe into a counter,
# so only the input takes disk space; it is deleted after each kind.
#
#   tools/soak.sh [GiB per kind, default 4] [program, default build/quirven]
#
# The input is put in $TMPDIR (default /tmp); it needs that much free space.
# The peak memory is GNU time's (Debian: time).
set -euo pipefail
cd "$(dirname "$0")/.."
exec python3 - "$@" <<'PY'
import fcntl
import math
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
from decimal import Decimal

GIB = float(sys.argv[1]) if len(sys.argv) > 1 else 4.0
PROGRAM = os.path.abspath(sys.argv[2] if len(sys.argv) > 2 else "build/quirven")
TIME = "/usr/bin/time"
COLUMNS = 3
BLOCK = 1 << 20          # the input repeats one random block of this size
FRAGMENT = b"\x01\x02\x03"  # a trailing part of a value, to be ignored
MAX_RSS_KIB = 64 * 1024  # flat memory: a few MiB are expected
CHECKED_TEXT = 1 << 20   # the table's first MiB is checked item by item


def write_input(path, size, block):
    with open(path, "wb") as f:
        for _ in range(size // len(block)):
            f.write(block)
        f.write(block[: size % len(block)])
        f.write(FRAGMENT)


def item_shows(item, value, kind):
    if kind == "long":
        return item == str(value)
    text = item.strip()
    if math.isnan(value):
        return item == " " * 15 + "NaN"
    if math.isinf(value):
        return text == ("Inf" if value > 0 else "-Inf") and len(item) == 18
    # Decimal holds both exactly: within half a unit of the thirteenth digit.
    exponent = int(text.split("e")[1])
    error = abs(Decimal(text) - Decimal(value))
    return error <= Decimal(5).scaleb(exponent - 13) and (len(item) == 18 or item[0] != " ")


def check_first_items(text, block, kind):
    size, code = (8, "<d") if kind == "double" else (4, "<i")
    items = text.replace("\r\n", "\t").split("\t")[:-1]  # the last may be cut
    for i, item in enumerate(items):
        (value,) = struct.unpack_from(code, block, (i * size) % len(block))
        if not item_shows(item, value, kind):
            raise SystemExit(f"{kind}: item {i} is {item!r} for the value {value!r}")
    return len(items)


def soak(kind, folder, block):
    size = int(GIB * (1 << 30)) // 8 * 8
    value_size = 8 if kind == "double" else 4
    source = os.path.join(folder, f"soak-{kind}.zeb")
    table = os.path.join(folder, "table")
    peak_file = os.path.join(folder, "peak")
    started = time.monotonic()
    write_input(source, size, block)
    written = time.monotonic() - started
    os.mkfifo(table)
    try:
        started = time.monotonic()
        # GNU time reports the peak of the program alone; a process started
        # straight from here would count this interpreter's pages from before
        # its exec.
        run = subprocess.Popen(
            [TIME, "-f", "%M", "-o", peak_file, PROGRAM, "-fic", source, "-foc", table, "-sl", str(COLUMNS), "-typl", "0" if kind == "double" else "1"],
            stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        tabs = lfs = crs = total = 0
        head = b""
        tail = b""
        # The program opens the table at once; one that ended before would leave
        # this open waiting for ever.
        signal.alarm(60)
        pipe = open(table, "rb", buffering=0)
        signal.alarm(0)
        with pipe:
            fcntl.fcntl(pipe, fcntl.F_SETPIPE_SZ, 1 << 20)  # fewer, larger reads
            while chunk := pipe.read(4 << 20):
                tabs += chunk.count(b"\t")
                lfs += chunk.count(b"\n")
                crs += chunk.count(b"\r")
                total += len(chunk)
                if len(head) < CHECKED_TEXT:
                    head += chunk[: CHECKED_TEXT - len(head)]
                tail = (tail + chunk)[-64:]
        console = run.stdout.read().decode("ascii", "replace")
        errors = run.stderr.read()
        run.wait()
        seconds = time.monotonic() - started
        with open(peak_file) as f:
            peak_kib = int(f.read().split()[-1])
    finally:
        os.remove(table)
        os.remove(source)  # before the next kind: disk space is the limit

    values = size // value_size
    rows = values // COLUMNS
    problems = []
    if run.returncode != 0 or errors:
        problems.append(f"exit status {run.returncode}, standard error {errors[:200]!r}")
    if not console.endswith(f"Zapsano {values} cisel do {rows} radku\n") or "Chyba" in console:
        problems.append("console ends: " + console[-200:])
    if tabs + lfs != values or lfs != rows or crs != rows:
        problems.append(f"{tabs} TABs, {lfs} LFs, {crs} CRs for {values} values in {rows} rows")
    if not tail.endswith(b"\r\n" if values % COLUMNS == 0 else b"\t"):
        problems.append(f"the table ends with {tail[-8:]!r}")
    if peak_kib > MAX_RSS_KIB:
        problems.append(f"peak memory {peak_kib} KiB")
    checked = check_first_items(head.decode("ascii"), block, kind)
    print(f"{kind}: {size / (1 << 30):.2f} GiB, {values} values in {rows} rows, "
          f"table {total / (1 << 30):.2f} GiB; input written in {written:.1f} s; "
          f"converted in {seconds:.1f} s ({size / seconds / (1 << 20):.0f} MiB/s in, "
          f"{values / seconds / 1e6:.1f} M items/s); peak memory {peak_kib} KiB; "
          f"first {checked} items checked one by one", flush=True)
    for p in problems:
        print(f"{kind}: FAILED: {p}")
    return not problems


def no_table(signum, frame):
    raise SystemExit("the program did not open its table within a minute")


signal.signal(signal.SIGALRM, no_table)
if not os.access(PROGRAM, os.X_OK):
    raise SystemExit(f"no program at {PROGRAM}: build it first")
if not os.access(TIME, os.X_OK):
    raise SystemExit(f"no {TIME}: install Debian's time package")
folder = tempfile.mkdtemp(prefix="quirven-soak-")
try:
    block = os.urandom(BLOCK)
    good = [soak(kind, folder, block) for kind in ("double", "long")]
finally:
    shutil.rmtree(folder, ignore_errors=True)
sys.exit(0 if all(good) else 1)
PY
