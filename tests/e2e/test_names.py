#!/usr/bin/env python3
"""File names in every language through console runs of the real duskmoor.exe.

Folders and files named in Cyrillic, Greek, Chinese and with an emoji: the result appears
next to its source under the right name, the console text (redirected to a file) is the
UTF-8 text of the names, and a target given on the command line is written under exactly
that name.
"""
import argparse
import os
import pathlib
import shutil
import subprocess
import sys

HERE = pathlib.Path(__file__).resolve().parent
SAMPLE = HERE.parent.parent / "samples" / "dusk.png"
NAMES = [
    ("Кириллица", "кот.png", "кот_1bpp.bmp"),
    ("Ελληνικά", "γάτα.v2.png", "γάτα.v2_1bpp.bmp"),
    ("中文目录", "猫.png", "猫_1bpp.bmp"),
    ("emoji 😀 folder", "cat 🐈.png", "cat 🐈_1bpp.bmp"),
]


def winpath(wine, path, env):
    tool = os.path.join(os.path.dirname(wine), "winepath") if os.path.dirname(wine) else "winepath"
    return subprocess.run([tool, "-w", str(path)], capture_output=True, text=True, check=True,
                          env=env).stdout.strip()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    parser.add_argument("--wine", default="wine")
    parser.add_argument("--work", required=True)
    args = parser.parse_args()
    env = dict(os.environ, LANG="C.UTF-8", LC_ALL="C.UTF-8")
    work = pathlib.Path(args.work)
    shutil.rmtree(work, ignore_errors=True)
    failures = []
    for folder, name, result in NAMES:
        d = work / folder
        d.mkdir(parents=True)
        source = d / name
        shutil.copy(SAMPLE, source)
        src = winpath(args.wine, source, env)
        run = subprocess.run([args.wine, args.exe, src, "-100"], capture_output=True, env=env,
                             timeout=120)
        target = src[: src.rfind(".")] + "_1bpp.bmp"
        expected = f"Successfully created {target} with threshold 100".encode("utf-8")
        if run.stdout != expected or run.returncode != 0:
            failures.append(f"{name}: {run.returncode} {run.stdout!r}, expected {expected!r}")
        if not (d / result).is_file():
            failures.append(f"{name}: {result} missing; folder holds {os.listdir(d)}")
        # An explicit target with a name of its own.
        own = d / "résultat ✓"
        run = subprocess.run([args.wine, args.exe, src, "-100", winpath(args.wine, own, env)],
                             capture_output=True, env=env, timeout=120)
        if run.returncode != 0 or not own.is_file():
            failures.append(f"{name}: explicit target: {run.returncode} {run.stdout!r}")
        elif own.read_bytes() != (d / result).read_bytes():
            failures.append(f"{name}: the two results differ")
    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
