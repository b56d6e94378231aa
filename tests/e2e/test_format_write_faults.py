#!/usr/bin/env python3
"""Write faults and kills of console runs writing XBM, PBM and C header targets.

A target folder that cannot be written (a read-only file system) and a full disk (a small
file system filled up), each with and without an older file of the target's name, for each of
the three formats: every run reports "Error converting " + source with exit status 2, no new
or truncated file appears and an older file stays byte for byte (the mounts need root; that
part is skipped without). Then a run writing a large XBM over an older file is killed while
its temporary file is written: nothing is left behind and the older file stays as it was.
"""
import sys

from e2e_common import (OLDER, big_bmp, ended_while_writing, parse_args, report,
                        write_fault_runs)

FORMATS = (".xbm", ".pbm", ".h")


def killed(args, failures):
    """A 12-megapixel XBM (some 9 MB of text) killed while its temporary file is written."""
    folder = args.work / "killed"
    folder.mkdir()
    source = folder / "big.bmp"
    source.write_bytes(big_bmp(4000, 3000))
    target = folder / "out.xbm"
    for _ in range(5):
        target.write_bytes(OLDER)
        seen, _, files = ended_while_writing(
            args, folder, [source.name, "-128", target.name, "--dither=floyd-steinberg"])
        if seen:
            break
    if not seen:
        failures.append("killed: no temporary file was ever seen")
        return
    left = sorted(files - {source.name, target.name})
    if left:
        failures.append(f"killed: left behind {left}")
    if target.read_bytes() != OLDER:
        failures.append("killed: the older target changed")


def main():
    args = parse_args()
    failures = []
    tried = write_fault_runs(args, FORMATS, ("--dither=atkinson",), failures)
    killed(args, failures)
    print(f"{tried} write faults tried" if tried else "no small file system here: faults skipped")
    return report(failures)


if __name__ == "__main__":
    sys.exit(main())
