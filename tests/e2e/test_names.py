#!/usr/bin/env python3
"""File names in every language through console runs of the real duskmoor.exe.

Folders and files named in Cyrillic, Greek, Chinese and with an emoji: the result appears
next to its source under the right name, the console text (redirected to a file) is the
UTF-8 text of the names, and a target given on the command line is written under exactly
that name.
"""
import os
import shutil
import sys

from e2e_common import SAMPLE, console_run, parse_args, report, winpath

NAMES = [
    ("Кириллица", "кот.png", "кот_1bpp.bmp"),
    ("Ελληνικά", "γάτα.v2.png", "γάτα.v2_1bpp.bmp"),
    ("中文目录", "猫.png", "猫_1bpp.bmp"),
    ("emoji 😀 folder", "cat 🐈.png", "cat 🐈_1bpp.bmp"),
]


def main():
    args = parse_args()
    # Wine reads its arguments in the locale's encoding.
    env = dict(os.environ, LANG="C.UTF-8", LC_ALL="C.UTF-8")
    work = args.work
    failures = []
    for folder, name, result in NAMES:
        d = work / folder
        d.mkdir(parents=True)
        source = d / name
        shutil.copy(SAMPLE, source)
        src = winpath(args, source, env)
        status, out = console_run(args, src, "-100", env=env)
        target = src[: src.rfind(".")] + "_1bpp.bmp"
        expected = f"Successfully created {target} with threshold 100".encode("utf-8")
        if out != expected or status != 0:
            failures.append(f"{name}: {status} {out!r}, expected {expected!r}")
        if not (d / result).is_file():
            failures.append(f"{name}: {result} missing; folder holds {os.listdir(d)}")
        # An explicit target with a name of its own.
        own = d / "résultat ✓"
        status, out = console_run(args, src, "-100", winpath(args, own, env), env=env)
        if status != 0 or not own.is_file():
            failures.append(f"{name}: explicit target: {status} {out!r}")
        elif own.read_bytes() != (d / result).read_bytes():
            failures.append(f"{name}: the two results differ")
    return report(failures)


if __name__ == "__main__":
    sys.exit(main())
