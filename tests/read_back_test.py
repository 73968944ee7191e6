#!/usr/bin/env python3
"""Reads the tables quirven writes with the readers' recipes of
doc/reading-tables.md.

    [QUIRVEN_EMULATOR=WORDS] read_back_test.py QUIRVEN PAGE WORK

QUIRVEN_EMULATOR runs a QUIRVEN built for another system (qemu-aarch64 ...,
wine).

The recipes are the ```python blocks that follow the lines
<!-- recipe: NAME --> in PAGE, run as they stand there with `path` (the
table) and `columns` bound; each leaves the table it read in `table`. Fixtures
of doubles and of longs, each with its awkward values, are converted in
several column counts, some leaving an unfinished last row, and every value
read back is checked against the one converted.
"""

import math
import os
import random
import re
import shlex
import struct
import subprocess
import sys
import unittest
from pathlib import Path

import numpy as np
import pandas as pd

QUIRVEN, PAGE, WORK = (Path(arg).resolve() for arg in sys.argv[1:4])
EMULATOR = shlex.split(os.environ.get("QUIRVEN_EMULATOR", ""))

# Which recipes read which tables: loadtxt refuses the empty cells of an
# unfinished last row.
RECIPES = {"pandas": "any", "genfromtxt": "any", "loadtxt": "whole rows"}

DBL_MAX = sys.float_info.max
DBL_MIN = sys.float_info.min
SUBNORMAL_MIN = math.ulp(0.0)
AWKWARD_DOUBLES = [
    math.inf, -math.inf, math.nan, -0.0, 0.0,
    SUBNORMAL_MIN, -SUBNORMAL_MIN, DBL_MIN - SUBNORMAL_MIN, 3.3e-320,
    DBL_MIN, -DBL_MIN, DBL_MAX, -DBL_MAX,
    1e100, -2.5e-100, 9.999999999999e299, 1.23456789e-307, 1e-99,
    1.0, -2.5, 0.1, 123456789012345.0, -math.inf, math.nan, math.inf,
]
AWKWARD_LONGS = [-2147483648, -1, 0, 2147483647, 1, -10, 999999999, -1000000000]


def measurement_like(rng, count):
    """Readings of 16 to 17 significant digits, mostly small, some negative."""
    return [rng.choice((-1, 1)) * rng.uniform(1, 10) * 10.0 ** rng.randint(-8, 8)
            for _ in range(count)]


def fixtures():
    """The values of each kind, in input order: the awkward ones at both ends,
    so that the first rows and the unfinished last one hold them."""
    rng = random.Random(2005)
    doubles = AWKWARD_DOUBLES + measurement_like(rng, 3000) + AWKWARD_DOUBLES + [-7.5]
    longs = (AWKWARD_LONGS + [rng.randint(-2**31, 2**31 - 1) >> rng.randint(0, 31)
                              for _ in range(1000)] + AWKWARD_LONGS + [42])
    return {0: doubles, 1: longs}


# Kind (-typl) and column counts; for each kind, counts that fill the last row,
# leave one value out of it, and leave out more.
CASES = [(0, 1), (0, 2), (0, 5), (0, 13), (1, 1), (1, 2), (1, 3), (1, 7)]


def recipes(page_text):
    found = dict(re.findall(r"^<!-- recipe: (\S+) -->\n```python\n(.*?)^```$",
                            page_text, re.MULTILINE | re.DOTALL))
    missing = set(RECIPES) - set(found)
    if missing:
        raise SystemExit(f"{PAGE}: no recipe {', '.join(sorted(missing))}")
    return found


def convert(values, type_, columns):
    """Converts the values with quirven and gives the table's path."""
    name = f"t{type_}_{columns}"
    code = "<%di" if type_ else "<%dd"
    (WORK / f"{name}.zeb").write_bytes(struct.pack(code % len(values), *values))
    console = subprocess.run(
        [*EMULATOR, str(QUIRVEN), "-fic", f"{name}.zeb", "-foc", f"{name}.txt",
         "-sl", str(columns), "-typl", str(type_)],
        cwd=WORK, capture_output=True, text=True, check=True).stdout
    summary = f"Zapsano {len(values)} cisel do {len(values) // columns} radku"
    if summary not in console.splitlines() or re.search("^Chyba: ", console, re.MULTILINE):
        raise AssertionError(f"quirven failed on {name}:\n{console}")
    return WORK / f"{name}.txt"


class ReadBack(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.recipes = recipes(PAGE.read_text(encoding="utf-8"))
        WORK.mkdir(parents=True, exist_ok=True)
        cls.values = fixtures()
        for type_ in cls.values:
            left_out = {-len(cls.values[type_]) % columns for t, columns in CASES if t == type_}
            assert {0, 1} < left_out, f"the cases of -typl {type_} leave out {left_out}"

    def read(self, recipe, path, columns):
        scope = {"path": str(path), "columns": columns}
        exec(self.recipes[recipe], scope)
        return scope["table"]

    def test_every_value_reads_back(self):
        for type_, columns in CASES:
            values = self.values[type_]
            path = convert(values, type_, columns)
            rows = -(-len(values) // columns)
            for recipe, reads in RECIPES.items():
                if reads == "whole rows" and len(values) % columns:
                    continue
                with self.subTest(recipe=recipe, typl=type_, columns=columns):
                    table = self.read(recipe, path, columns)
                    if isinstance(table, pd.DataFrame):
                        # Text in a column would read as numbers below and hide
                        # the fault the recipe is there to avoid.
                        self.assertTrue(all(np.issubdtype(t, np.number) for t in table.dtypes),
                                        list(table.dtypes))
                        table = table.to_numpy(dtype=float)
                    self.assertEqual(table.shape, (rows, columns))
                    self.check_cells(table.reshape(-1), values, exact=type_ == 1)

    def check_cells(self, cells, values, exact):
        # The cells past the last value are those of the unfinished last row.
        for at, got in enumerate(cells[len(values):], start=len(values)):
            self.assertTrue(math.isnan(got), f"cell {at} past the last value reads {got!r}")
        for at, (got, want) in enumerate(zip(cells, values)):
            got = float(got)
            if exact:
                same = got == want
            elif math.isnan(want) or math.isinf(want) or want == 0:
                same = (math.isnan(got) if math.isnan(want) else got == want)
                # A negative zero is written, and so read, as zero.
                same = same and not (want == 0 and math.copysign(1, got) < 0)
            else:
                # 13 significant digits are within half a unit of the 13th of
                # the value; the reader may miss the nearest double by its last bit.
                same = abs(got - want) <= 5e-13 * abs(want) + math.ulp(want)
            self.assertTrue(same, f"value {at}: {want!r} reads as {got!r}")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
