#!/usr/bin/env python3
"""Console runs whose arguments hold control characters, which no Windows file name can.

An argument is one name whatever it holds: a carriage return inside it (the program's own
list separator) splits nothing, moves no threshold and names no other file; the run reports
the name as failing. The outcome echoes the name with each control character shown as "?",
so it stays one line on a terminal as in a file. The runs, the folder checks and the texts
are those of test_console.py.

Usage: test_control_names.py --exe PATH --wine wine --work DIR
"""
import sys

import test_console as tc
from e2e_common import run_table, table_config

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
    config = table_config(__doc__.splitlines()[0])
    if config is None:
        return 2
    runs = [(case, mode) for case in CASES for mode in ("pty", "file")]
    failures = run_table(config, runs, tc.run_case)
    print(f"{len(runs) - failures} of {len(runs)} runs as expected")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
