#!/usr/bin/env python3
"""Broken pictures through console runs of the real duskmoor.exe under Wine.

Every file of tests/corpus/broken (and a folder) must give exactly the text
"Error loading " + the path as typed, exit status 1, no file written, and a bounded
memory peak (a header declaring 65535 x 65535 must not make the program try to hold it).
"""
import argparse
import concurrent.futures
import pathlib
import resource
import shutil
import subprocess
import sys

HERE = pathlib.Path(__file__).resolve().parent
CORPUS = HERE.parent / "corpus" / "broken"
PEAK_LIMIT_KB = 400 * 1024  # far below any attempt to decode a 17 GB picture


def winpath(wine, path):
    out = subprocess.run([wine.replace("wine", "winepath") if wine.endswith("wine") else "winepath",
                          "-w", str(path)], capture_output=True, text=True, check=True)
    return out.stdout.strip()


def run_one(args, source):
    src = winpath(args.wine, source)
    with subprocess.Popen([args.wine, args.exe, src, "-128"], stdout=subprocess.PIPE,
                          stderr=subprocess.DEVNULL) as p:
        out, _ = p.communicate(timeout=120)
        status = p.returncode
    return source, src, out, status


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    parser.add_argument("--wine", default="wine")
    parser.add_argument("--work", required=True)
    args = parser.parse_args()
    work = pathlib.Path(args.work)
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)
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
    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
