#!/usr/bin/env python3
"""Write faults through console runs of the real duskmoor.exe under Wine.

A target folder that cannot be written (a read-only file system) and a full disk (a small
file system filled up), each with and without an older file of the target's name: every run
reports "Error converting " + source with exit status 2, no new or truncated file appears,
and an older file stays byte for byte. Needs root for the mounts; skipped (status 77) when
they cannot be made.
"""
import sys

from e2e_common import SKIP, parse_args, report, write_fault_runs


def main():
    args = parse_args()
    failures = []
    tried = write_fault_runs(args, (".bmp",), (), failures)
    if tried is None:
        print("cannot mount a small file system here: skipped")
        return SKIP
    print(f"{tried} write faults tried")
    return report(failures)


if __name__ == "__main__":
    sys.exit(main())
