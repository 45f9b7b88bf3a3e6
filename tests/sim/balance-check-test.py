#!/usr/bin/python3
"""scripts/balance-plots.py --check holds each balance bar to the noise of the runs: one
made-up set of merged reports that meets every bar, and one change to it for each bar that
breaks that bar alone.

  tests/sim/balance-check-test.py BALANCE-PLOTS-SCRIPT

Exits 77 when matplotlib is not installed (scripts/install-deps.sh installs it).
"""

import importlib.util
import json
import math
import os
import subprocess
import sys
import tempfile

if importlib.util.find_spec("matplotlib") is None:
    print("matplotlib is not installed: skipped", file=sys.stderr)
    sys.exit(77)

script = sys.argv[1]
RUNS = 100


def wilson(won, n=RUNS, z=1.96):
    p = won / n
    centre = (p + z * z / (2 * n)) / (1 + z * z / n)
    half = z * math.sqrt(p * (1 - p) / n + z * z / (4 * n * n)) / (1 + z * z / n)
    return {"runs": won, "rate": p, "low": centre - half, "high": centre + half}


# First-attempt wins out of 100 for levels 1-25, one list a skill: every mode's curve falls
# toward its end, the novice loses some of each mode's hard levels, the expert nearly none.
GOOD = {
    "novice": [100] * 5 + [95, 90, 85] + [100, 100, 98, 95, 85, 80, 70, 65]
              + [100, 98, 97, 90, 88, 85, 82, 70] + [75],
    "regular": [100] * 7 + [97] + [100] * 6 + [95, 93] + [100] * 7 + [97] + [95],
    "expert": [100] * 25,
}


def report(skill, wins):
    return {"report": "strikeline-sim merged report", "skill": skill, "runs": RUNS,
            "policy": "skips-only",
            "results": [{"level": i + 1, "played": RUNS, "firstAttemptWon": wilson(w)}
                        for i, w in enumerate(wins)]}


def changed(skill, level, wins):
    table = {k: list(v) for k, v in GOOD.items()}
    table[skill][level - 1] = wins
    return table


CASES = [
    ("every bar holds", GOOD, None),
    ("the regular far below the novice on level 16", changed("regular", 16, 40), "ordered"),
    ("level 23 far easier than 20 for the regular", changed("regular", 20, 80), "rising"),
    ("the novice never loses in the Elite Mission",
     {**GOOD, "novice": [100] * 8 + GOOD["novice"][8:]}, "novice"),
    ("the expert loses the last level often", changed("expert", 25, 85), "expert"),
]

failures = 0
with tempfile.TemporaryDirectory() as work:
    for name, table, broken in CASES:
        paths = []
        for skill, wins in table.items():
            path = os.path.join(work, f"{skill}.json")
            with open(path, "w", encoding="utf-8") as f:
                json.dump(report(skill, wins), f)
            paths.append(path)
        run = subprocess.run([sys.executable, script, "--check", *paths], capture_output=True,
                             text=True)
        lines = {line.split()[0]: line for line in run.stdout.splitlines() if line.strip()}
        want_status = 0 if broken is None else 1
        failed = sorted(bar for bar, line in lines.items() if "fails" in line)
        want_failed = [] if broken is None else [broken]
        if run.returncode != want_status or failed != want_failed or len(lines) != 4:
            failures += 1
            print(f"FAIL {name}: exit {run.returncode}, failed {failed}, want {want_failed}\n"
                  f"{run.stdout}{run.stderr}", file=sys.stderr)
sys.exit(1 if failures else 0)
