#!/usr/bin/env python3
"""Time and peak memory of `velmora-syscfg read-header` on generated headers
of 10,000, 100,000 and 1,000,000 settings, to show that reading grows
linearly with the header.

    python3 bench/read_header_time.py build/src/cli/velmora-syscfg [RUNS]

Names are short (MYNEWT_VAL_S0000 and on), so that the largest header stays
below the 64 MiB that the program reads at most. Prints the median of RUNS
runs (default 3) for each size."""

import os
import resource
import statistics
import subprocess
import sys
import tempfile
import time

SIZES = (10_000, 100_000, 1_000_000)
DIGITS = "0123456789abcdefghijklmnopqrstuvwxyz"


def short_name(index):
    text = ""
    while True:
        text = DIGITS[index % 36] + text
        index //= 36
        if index == 0:
            return "MYNEWT_VAL_S" + text.rjust(4, "0")


def write_header(path, settings):
    values = ("1", "{}", '"x"', "0x1f")
    with open(path, "w") as header:
        header.write("#ifndef H\n#define H\n\n")
        for index in range(settings):
            name = short_name(index)
            value = values[index % 4].format(index % 1000)
            header.write(f"#ifndef {name}\n#define {name} ({value})\n#endif\n\n")
        header.write("#endif\n")


def timed_run(program, path):
    started = time.monotonic()
    subprocess.run([program, "read-header", path], stdout=subprocess.DEVNULL, check=True)
    return time.monotonic() - started


def main():
    program = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    with tempfile.TemporaryDirectory() as directory:
        for settings in SIZES:
            path = os.path.join(directory, f"syscfg_{settings}.h")
            write_header(path, settings)
            times = [timed_run(program, path) for _ in range(runs)]
            # The largest child so far: the sizes run smallest first.
            peak_kib = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
            median = statistics.median(times)
            print(f"{settings:>9} settings, {os.path.getsize(path) / 1e6:5.1f} MB: median {median:.3f} s "
                  f"({median / settings * 1e6:.2f} us a setting), peak memory {peak_kib / 1024:.0f} MiB")


if __name__ == "__main__":
    main()
