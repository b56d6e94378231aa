#!/usr/bin/env python3
"""Many console runs at once, over varied pictures: every run must end with its outcome line.

Runs --runs console runs, --jobs at a time, of the program (or of any other Windows program
given as --exe, such as an empty one, to tell Wine's start from the program's own work) over
the pictures given, each writing a target of its own, with standard output and standard
error in files. A run that ends without the line its status promises ("Successfully created",
"Error loading", "Error converting") is a failure: its command, status, time, output and
standard error are kept under --work/failed. With --trace CHANNELS (WINEDEBUG channels, such as
+process,+loaddll,+seh) every run is traced to its standard error file and only the failing
runs' traces are kept; with --strace each run goes through strace -f as well.

Prints the runs, the failures by status and text, and the run times' median and slowest.
Usage: console_load.py --exe EXE --wine WINE --work DIR [--runs 1000] [--jobs 6] PICTURE...
"""
import argparse
import concurrent.futures
import os
import shutil
import statistics
import subprocess
import sys
import time

OUTCOMES = {0: b"Successfully created ", 1: b"Error loading ", 2: b"Error converting "}


def one_run(config, index, picture):
    folder = os.path.join(config.work, "runs", str(index % (config.jobs * 4)))
    os.makedirs(folder, exist_ok=True)
    out_path = os.path.join(folder, f"{index}.out")
    err_path = os.path.join(folder, f"{index}.err")
    command = [config.wine, config.exe]
    if not config.empty:
        command += [picture, "-128", f"t{index}.bmp"]
    if config.strace:
        command = ["strace", "-f", "-tt", "-o", os.path.join(folder, f"{index}.strace")] + command
    env = dict(os.environ)
    env["WINEDEBUG"] = config.trace or "-all"
    started = time.monotonic()
    with open(out_path, "wb") as out, open(err_path, "wb") as err:
        status = subprocess.run(command, cwd=folder, env=env, stdin=subprocess.DEVNULL,
                                stdout=out, stderr=err, timeout=300).returncode
    elapsed = time.monotonic() - started
    with open(out_path, "rb") as f:
        text = f.read()
    if config.empty:
        failed = status != 0
    else:
        failed = not text.startswith(OUTCOMES.get(status, b"\0"))
    kept = None
    if failed:
        kept = os.path.join(config.work, "failed", str(index))
        os.makedirs(kept)
        with open(os.path.join(kept, "command"), "w") as f:
            f.write(" ".join(command) + f"\nstatus {status}\n{elapsed:.3f} s\n")
        for name in (out_path, err_path, os.path.join(folder, f"{index}.strace")):
            if os.path.exists(name):
                shutil.move(name, kept)
    for name in (out_path, err_path, os.path.join(folder, f"{index}.strace"),
                 os.path.join(folder, f"t{index}.bmp")):
        if os.path.exists(name):
            os.remove(name)
    return status, text, elapsed, kept


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--exe", required=True)
    parser.add_argument("--wine", default="wine")
    parser.add_argument("--work", required=True)
    parser.add_argument("--runs", type=int, default=1000)
    parser.add_argument("--jobs", type=int, default=6)
    parser.add_argument("--trace", default="")
    parser.add_argument("--strace", action="store_true")
    parser.add_argument("--empty", action="store_true",
                        help="the program takes no arguments and must end with status 0")
    parser.add_argument("pictures", nargs="*")
    config = parser.parse_args()
    config.exe = os.path.abspath(config.exe)
    config.work = os.path.abspath(config.work)
    shutil.rmtree(config.work, ignore_errors=True)
    os.makedirs(config.work)
    pictures = [os.path.abspath(p) for p in config.pictures] or [""]
    started = time.monotonic()
    results = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=config.jobs) as pool:
        futures = [pool.submit(one_run, config, i, pictures[i % len(pictures)])
                   for i in range(config.runs)]
        for future in futures:
            results.append(future.result())
    wall = time.monotonic() - started
    failures = [r for r in results if r[3]]
    times = sorted(r[2] for r in results)
    load = os.getloadavg()
    print(f"{len(results)} runs, {config.jobs} at once, {wall:.1f} s; run time median "
          f"{statistics.median(times):.3f} s, slowest {times[-1]:.3f} s; "
          f"load average after {load[0]:.1f} / {load[1]:.1f} / {load[2]:.1f} "
          f"on {os.cpu_count()} processors")
    by_kind = {}
    for status, text, _, kept in failures:
        by_kind.setdefault((status, text[:60]), []).append(kept)
    for (status, text), kept in sorted(by_kind.items(), key=lambda k: str(k)):
        print(f"  {len(kept)} failed with status {status} and output {text!r}: {kept[:3]}")
    print(f"{len(failures)} of {len(results)} runs without their outcome line")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
