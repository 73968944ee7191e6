#!/usr/bin/env python3
"""Writes the sample ZEB files of this folder and the tables they convert to.

    python3 examples/make_examples.py

measurement.zeb holds 8-byte doubles in two columns, time and voltage, as
quirven reads them with its defaults (-sl 2 -typl 0); measurement.txt is its
table. counts.zeb holds 4-byte integers in three columns (-sl 3 -typl 1);
counts.txt is its table. The tables are worked out here, from the values,
without the program, so that they can check it.

Every value comes from integer arithmetic and single IEEE operations, so the
files come out the same on every machine.
"""

import math
import struct
from pathlib import Path

HERE = Path(__file__).resolve().parent
LINE_END = b"\r\n"


def double_item(value):
    """A double as quirven writes it: printf's "%18.12e"."""
    if math.isnan(value):
        return "NaN".rjust(18)
    if math.isinf(value):
        return ("-Inf" if value < 0 else "Inf").rjust(18)
    if value == 0:
        value = 0.0  # a negative zero is written without its sign
    # Python rounds exactly, ties to even, as quirven does below 1e13; from
    # there up quirven rounds ties away from zero, so keep clear of them.
    assert abs(value) < 1e13, value
    return "%18.12e" % value


def long_item(value):
    """A 32-bit integer as quirven writes it: printf's "%li"."""
    return "%d" % value


def table(items, columns):
    """The table of the items: TAB after each, CR LF after the last column."""
    out = bytearray()
    for position, item in enumerate(items, start=1):
        out += item.encode("ascii")
        out += LINE_END if position % columns == 0 else b"\t"
    return bytes(out)


def lcg(seed):
    """A small fixed pseudo-random sequence of integers 0 to 2**16 - 1."""
    state = seed
    while True:
        state = (state * 1103515245 + 12345) % 2**31
        yield state >> 15


def measurement():
    """24 readings of a 12-bit converter at 3 Hz: time in s, voltage in V.

    The voltage rises, falls back and overshoots below zero; one reading is
    lost (NaN)."""
    noise = lcg(2005)
    values = []
    for i in range(24):
        raw = 2048 + 1500 * i * (22 - i) // 121 + next(noise) % 15 - 7
        volts = (raw - 2048) * 3.3 / 4096
        if i == 17:
            volts = math.nan
        values += [i / 3, volts]
    return values


def counts():
    """20 rows of a pulse counter: sample number, count, change since the last row.

    -1 marks a sample that was not read, 2147483647 and -2147483648 a counter
    that ran over or under."""
    noise = lcg(89088)
    rows = []
    count = 0
    for i in range(20):
        previous = count
        count = 1000 + 37 * i + next(noise) % 50
        rows.append([i, count, count - previous])
    rows[0][2] = 0
    rows[6][1:] = [-1, -1]
    rows[13][1:] = [2147483647, 2147483647]
    rows[14][1:] = [-2147483648, -2147483648]
    return [value for row in rows for value in row]


def main():
    doubles = measurement()
    (HERE / "measurement.zeb").write_bytes(struct.pack("<%dd" % len(doubles), *doubles))
    (HERE / "measurement.txt").write_bytes(table(map(double_item, doubles), 2))

    longs = counts()
    (HERE / "counts.zeb").write_bytes(struct.pack("<%di" % len(longs), *longs))
    (HERE / "counts.txt").write_bytes(table(map(long_item, longs), 3))


if __name__ == "__main__":
    main()
