#!/usr/bin/env python3
"""Console runs whose arguments hold control characters, which no Windows file name can.

An argument is one name whatever it holds: a carriage return inside it (the program's own
list separator) splits nothing, moves no threshold and names no other file; the run reports
the name as failing. The outcome echoes the name with each control character shown as "?",
so it stays one line on a terminal as in a file. The runs, the folder checks and the texts
are those of test_console.py.

Usage: test_control_names.py --exe PATH --wine wine --work DIR
"""
import argparse
import os
import shutil
import sys

import test_console as tc

# (name, setup, args, text, exit status, {file: bytes} new or changed afterwards)
CASES = [
    ("CR inside the target", tc.fixture_at("fixture.png"),
     ["fixture.png", "-128", "out\rb.bmp"], "Error converting fixture.png", 2, {}),
    ("CR inside the source", tc.fixture_at("fixture.png"),
     ["fixture.png\r-5", "-128", "x.bmp"], "Error loading fixture.png?-5", 1, {}),
    ("tab inside the target", tc.fixture_at("fixture.png"),
     ["fixture.png", "-128", "out\tb.bmp"], "Error converting fixture.png", 2, {}),
    ("CR inside the default target's source", tc.fixture_at("fixture.png"),
     ["{dir}\\fixture.png\r", "-128"], "Error loading {dir}\\fixture.png?", 1, {}),
]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--exe", required=True)
    parser.add_argument("--wine", default="wine")
    parser.add_argument("--work", required=True)
    config = parser.parse_args()
    if not os.environ.get("DISPLAY"):
        print("DISPLAY is not set: the program's window needs an X display", file=sys.stderr)
        return 2
    if os.path.exists(config.exe):
        config.exe = os.path.abspath(config.exe)
    config.work = os.path.abspath(config.work)
    shutil.rmtree(config.work, ignore_errors=True)
    os.makedirs(os.path.join(config.work, "stderr"))
    config.windows_work = tc.windows_path(config, config.work)
    failures = 0
    runs = [(case, mode) for case in CASES for mode in ("pty", "file")]
    for case, mode in runs:
        name, mode, problems = tc.run_case(config, case, mode)
        print(f"{'FAIL' if problems else 'ok  '} {name} [{mode}]")
        for p in problems:
            print(f"       {p}")
        failures += bool(problems)
    print(f"{len(runs) - failures} of {len(runs)} runs as expected")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
