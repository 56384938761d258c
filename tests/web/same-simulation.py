#!/usr/bin/env python3
"""The web build under node plays the same runs as the native program: for each seed, the headless
autopilot's JSON summary line of build/web/wallride.js equals the native one field for field.

    tests/web/same-simulation.py NATIVE_PROGRAM WEB_SCRIPT [SEED...]   (seeds 1 to 5 by default)
"""
import json
import subprocess
import sys


def summary(command):
    run = subprocess.run(command, capture_output=True, text=True, timeout=600)
    lines = [line for line in run.stdout.splitlines() if line.startswith("{")]
    if run.returncode != 0 or len(lines) != 1:
        raise SystemExit(f"{' '.join(command)}: exit {run.returncode}, {len(lines)} summary lines\n{run.stderr[-2000:]}")
    return json.loads(lines[0])


def main():
    if len(sys.argv) < 3:
        raise SystemExit(__doc__)
    native, web = sys.argv[1], sys.argv[2]
    seeds = sys.argv[3:] or ["1", "2", "3", "4", "5"]
    flags = ["--headless", "--autoplay", "--seconds", "300", "--backend", "offline"]
    failed = False
    for seed in seeds:
        expected = summary([native, *flags, "--seed", seed])
        actual = summary(["node", web, *flags, "--seed", seed])
        differing = sorted(set(expected) | set(actual))
        differing = [key for key in differing if expected.get(key) != actual.get(key)]
        if differing:
            failed = True
            for key in differing:
                print(f"seed {seed}: {key}: native {expected.get(key)!r}, web {actual.get(key)!r}")
        else:
            print(f"seed {seed}: the same {len(expected)} fields (score {expected['score']}, "
                  f"{expected['simulatedSeconds']} s simulated)")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
