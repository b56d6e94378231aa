#!/usr/bin/env python3
"""Broken pictures through console runs of the real duskmoor.exe under Wine.

Every file of tests/corpus/broken (and a folder) must give exactly the text
"Error loading " + the path as typed, exit status 1, no file written, and a bounded
memory peak: a header declaring 65535 x 65535 must not make the program try to hold it, nor
may a crafted header get its 80 megapixels decoded. A picture that makes the decoder fault
is one more "Error loading".
"""
import concurrent.futures
import os
import shutil
import subprocess
import sys

from e2e_common import ROOT, command, parse_args, report, winpath

CORPUS = ROOT / "tests" / "corpus" / "broken"
PEAK_LIMIT_KB = 100 * 1024  # below decoding any of the crafted 80-megapixel pictures


def run_one(args, source):
    """One console run: the name as typed, its text, its status and its memory peak (KB)."""
    src = winpath(args, source)
    run = subprocess.Popen(command(args, src, "-128"), stdout=subprocess.PIPE,
                           stderr=subprocess.DEVNULL)
    out = run.stdout.read()
    _, status, usage = os.wait4(run.pid, 0)
    run.returncode = os.waitstatus_to_exitcode(status)
    return source, src, out, run.returncode, usage.ru_maxrss


def main():
    args = parse_args()
    work = args.work
    for f in sorted(CORPUS.iterdir()):
        shutil.copy(f, work / f.name)
    (work / "a folder.png").mkdir()
    sources = sorted(work.iterdir())

    failures = []
    largest = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=6) as pool:
        for source, src, out, status, peak_kb in pool.map(lambda s: run_one(args, s), sources):
            expected = ("Error loading " + src).encode()
            if out != expected:
                failures.append(f"{source.name}: text {out[:200]!r}, expected {expected!r}")
            if status != 1:
                failures.append(f"{source.name}: exit status {status}, expected 1")
            if peak_kb > PEAK_LIMIT_KB:
                failures.append(f"{source.name}: the run peaked at {peak_kb // 1024} MB")
            largest = max(largest, peak_kb)
    written = sorted(p.name for p in work.iterdir() if p not in sources)
    if written:
        failures.append(f"files written: {written}")
    print(f"{len(sources)} broken inputs tried; largest process peak {largest // 1024} MB")
    return report(failures)


if __name__ == "__main__":
    sys.exit(main())
