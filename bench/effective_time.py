#!/usr/bin/env python3
"""Time of `velmora-syscfg effective` beside `velmora-syscfg check --settings`
on the same build: every hundredth file of the 30,000-file benchmark tree
marked required (300 files), each with five settings marked, one of them
given a value, as bench/check_bench.cpp marks them.

    python3 bench/effective_time.py build/src/cli/velmora-syscfg [RUNS]

The tree is the one the benchmarks write (run build/bench/check_bench once
first). Prints the median of RUNS runs (default 5) of each and their ratio."""

import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

TREE = os.path.join(tempfile.gettempdir(), "velmora-bench-tree-v5-30000")


def required_files(tree):
    found = []
    for folder, _, files in os.walk(tree):
        if "syscfg.yml" in files:
            found.append(os.path.relpath(os.path.join(folder, "syscfg.yml"), tree))
    # The order the program sorts paths in: by components, as bytes.
    found.sort(key=lambda path: [part.encode() for part in path.split(os.sep)])
    return found[::100]


def settings_for(files):
    file_status, configurations = {}, {}
    for path in files:
        file_status[path] = "必须"
        prefix = "PKG" + os.path.basename(os.path.dirname(path))[6:] + "_"
        records = {f"{prefix}SETTING_{n}": {"required": True} for n in (0, 2, 3, 7, 8)}
        records[f"{prefix}SETTING_0"]["value"] = "7"
        configurations[path] = records
    return {"file_status": file_status, "configurations": configurations}


def median_seconds(commands, runs):
    """The median time of running `commands` one after the other."""
    times = []
    for _ in range(runs):
        started = time.perf_counter()
        for command in commands:
            subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        times.append(time.perf_counter() - started)
    return statistics.median(times)


def main():
    program = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    if not os.path.isdir(TREE):
        sys.exit(f"no benchmark tree at {TREE}: run build/bench/check_bench first")
    with tempfile.TemporaryDirectory() as work:
        settings = os.path.join(work, "settings.json")
        with open(settings, "w", encoding="utf-8") as out:
            json.dump(settings_for(required_files(TREE)), out, ensure_ascii=False)
        check = median_seconds([[program, "check", TREE, "--settings", settings]], runs)
        effective = median_seconds([[program, "effective", TREE, "--settings", settings]], runs)
    print(f"check --settings: {check * 1000:.0f} ms")
    print(f"effective:        {effective * 1000:.0f} ms  ({effective / check:.2f} x check)")


if __name__ == "__main__":
    main()
