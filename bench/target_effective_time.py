#!/usr/bin/env python3
"""Time of `velmora-syscfg effective --target` beside what it replaces:
`mark-target` of the same target into a settings file, then `effective
--settings` of those marks. The target is the largest of the 30,000-file
benchmark tree's (the one whose build marks the most files).

    python3 bench/target_effective_time.py build/src/cli/velmora-syscfg [RUNS]

The tree is the one the benchmarks write (run build/bench/check_bench once
first). Prints the median of RUNS runs (default 5) of each and their ratio."""

import json
import os
import subprocess
import sys
import tempfile

from effective_time import TREE, median_seconds


def run(command):
    return subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, check=False)


def largest_target(program, work):
    targets = sorted(os.listdir(os.path.join(TREE, "targets")))
    sizes = {}
    for target in targets:
        settings = os.path.join(work, f"size-{target}.json")
        printed = run([program, "mark-target", TREE, "targets/" + target, "--settings", settings])
        sizes[target] = len(json.loads(printed.stdout)["marked"])
    return max(targets, key=lambda target: sizes[target]), sizes


def main():
    program = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    if not os.path.isdir(TREE):
        sys.exit(f"no benchmark tree at {TREE}: run build/bench/check_bench first")
    with tempfile.TemporaryDirectory() as work:
        target, sizes = largest_target(program, work)
        target_path = "targets/" + target
        settings = os.path.join(work, "settings.json")
        by_target = median_seconds([[program, "effective", TREE, "--target", target_path]], runs)
        by_marks = median_seconds([[program, "mark-target", TREE, target_path, "--settings", settings],
                                   [program, "effective", TREE, "--settings", settings]], runs)
    print(f"targets and their marked files: {sizes}; largest: {target_path}")
    print(f"mark-target + effective --settings: {by_marks * 1000:.0f} ms")
    print(f"effective --target:                 {by_target * 1000:.0f} ms  ({by_target / by_marks:.2f} x)")


if __name__ == "__main__":
    main()
