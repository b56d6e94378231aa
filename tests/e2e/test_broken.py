#!/usr/bin/env python3
"""Broken pictures through console runs of the real duskmoor.exe under Wine.

Every file of tests/corpus/broken (and a folder) must give exactly the text
"Error loading " + the path as typed, exit status 1, no file written, and a bounded
memory peak (a header declaring 65535 x 65535 must not make the program try to hold it).
"""
import concurrent.futures
import resource
import shutil
import sys

from e2e_common import ROOT, console_run, parse_args, report, winpath

CORPUS = ROOT / "tests" / "corpus" / "broken"
PEAK_LIMIT_KB = 400 * 1024  # far below any attempt to decode a 17 GB picture


def run_one(args, source):
    src = winpath(args, source)
    status, out = console_run(args, src, "-128")
    return source, src, out, status


def main():
    args = parse_args()
    work = args.work
    for f in sorted(CORPUS.iterdir()):
        shutil.copy(f, work / f.name)
    (work / "a folder.png").mkdir()
    sources = sorted(work.iterdir())

    failures = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=6) as pool:
        for source, src, out, status in pool.map(lambda s: run_one(args, s), sources):
            expected = ("Error loading " + src).encode()
            if out != expected:
                failures.append(f"{source.name}: text {out!r}, expected {expected!r}")
            if status != 1:
                failures.append(f"{source.name}: exit status {status}, expected 1")
    written = sorted(p.name for p in work.iterdir() if p not in sources)
    if written:
        failures.append(f"files written: {written}")
    peak_kb = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
    print(f"{len(sources)} broken inputs tried; largest process peak {peak_kb // 1024} MB")
    if peak_kb > PEAK_LIMIT_KB:
        failures.append(f"a run peaked at {peak_kb // 1024} MB")
    return report(failures)


if __name__ == "__main__":
    sys.exit(main())
