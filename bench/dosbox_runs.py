#!/usr/bin/env python3
"""Times the DOS program converting an input of 1 MiB under DOSBox.

Each timed run is a whole DOSBox session, headless, with the dynamic core, at
cycles=max unless --cycles says otherwise: DOSBox starts, the program
converts, DOSBox ends. At cycles=max DOSBox starts slow and speeds up while
the program runs, so a short conversion is timed mostly at the lower speeds;
"--cycles fixed 1000000" shows what a steady speed gives. The same
session converting an empty input is timed beside it, in turn, and the
difference is the conversion's own time. Every run writes a new table; the
earlier one is removed and `sync` run before it, outside the timing. Prints
the min, median and max of each, for doubles (the measurement-like inputs of
compare_runs.py) and for random longs.

    bench/dosbox_runs.py [--program build-dos/QUIRVEN.EXE] [--runs 7] [--megabytes 1]
                         [--cycles max]
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from compare_runs import make_input  # noqa: E402

# CI's configuration, with the cycles asked for.
CONFIGURATION = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".ci", "dosbox.conf")


def session(folder, words):
    """Seconds for one DOSBox session that runs QUIRVEN.EXE with the words."""
    environment = dict(os.environ, HOME=folder, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    command = ["dosbox", "-conf", os.path.join(folder, "dosbox.conf"), "-c", "mount c " + folder,
               "-c", "c:", "-c", "QUIRVEN.EXE " + words + " > RUN.LOG", "-c", "exit"]
    for name in os.listdir(folder):
        if name.startswith("OUT"):
            os.remove(os.path.join(folder, name))
    subprocess.run(["sync"], check=True)
    start = time.perf_counter()
    subprocess.run(command, env=environment, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   check=True, timeout=600)
    seconds = time.perf_counter() - start
    with open(os.path.join(folder, "RUN.LOG"), "rb") as log:
        if b"Zapsano " not in log.read():
            sys.exit("no summary from QUIRVEN.EXE " + words)
    return seconds


def spread(values):
    return "min %.2f  median %.2f  max %.2f s" % (min(values), statistics.median(values), max(values))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", default="build-dos/QUIRVEN.EXE")
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--megabytes", type=int, default=1, help="MiB of input")
    parser.add_argument("--cycles", default="max")
    arguments = parser.parse_args()

    folder = tempfile.mkdtemp()
    try:
        shutil.copy(arguments.program, os.path.join(folder, "QUIRVEN.EXE"))
        with open(CONFIGURATION) as ci, open(os.path.join(folder, "dosbox.conf"), "w") as conf:
            for line in ci:
                conf.write("cycles=%s\n" % arguments.cycles if line.startswith("cycles=") else line)
        size = arguments.megabytes << 20
        make_input("double", size, os.path.join(folder, "D.ZEB"))
        make_input("long", size, os.path.join(folder, "L.ZEB"))
        open(os.path.join(folder, "E.ZEB"), "wb").close()

        for kind, words in (("doubles", "-fic D.ZEB -foc OUT.TXT"),
                            ("longs", "-fic L.ZEB -foc OUT.TXT -typl 1")):
            empty, whole = [], []
            for _ in range(arguments.runs):
                empty.append(session(folder, "-fic E.ZEB -foc OUT.TXT"))
                whole.append(session(folder, words))
            own = [w - e for w, e in zip(whole, empty)]
            print("%d MiB of %s, cycles=%s: session %s; empty session %s; conversion %s"
                  % (arguments.megabytes, kind, arguments.cycles, spread(whole), spread(empty),
                     spread(own)))
    finally:
        shutil.rmtree(folder)


if __name__ == "__main__":
    main()
