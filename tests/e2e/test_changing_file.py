#!/usr/bin/env python3
"""A picture file shortened by another program while duskmoor.exe reads its header.

The file is a JPEG whose frame (too wide to handle) follows 8 million empty application
segments, so that reading the header takes a while. It is cut to 1000 bytes at the moment
the program maps it into memory (in the first run only then, if ever), or else after a
delay. Every run must end with exactly "Error loading " + the name and status 1: no fault,
no crash text.
"""
import os
import pathlib
import subprocess
import sys
import time

from e2e_common import command, parse_args, report, winpath

SEGMENTS = 8 << 20
DELAYS = (None, 0.0, 0.2, 0.3, 0.5)  # seconds after the start when nothing was mapped


def chain_jpeg(path):
    frame = bytes.fromhex("ffc00011 08 07d0 9c40 03 012200 021101 031101")  # 40000 x 2000
    path.write_bytes(b"\xff\xd8" + b"\xff\xe1\x00\x02" * SEGMENTS + frame + b"\xff\xd9")


def mapped(pid, path):
    try:
        return str(path) in pathlib.Path(f"/proc/{pid}/maps").read_text()
    except OSError:
        return False


def run_cut(args, path, delay):
    """One console run on the file, cut short once mapped or after the delay."""
    chain_jpeg(path)
    run = subprocess.Popen(command(args, winpath(args, path), "-128"),
                           stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    start = time.monotonic()
    while run.poll() is None:
        if mapped(run.pid, path) or (delay is not None and time.monotonic() - start >= delay):
            os.truncate(path, 1000)
            break
    try:
        out, err = run.communicate(timeout=120)
    except subprocess.TimeoutExpired:  # a crash box waiting for an answer
        run.kill()
        out, err = run.communicate()
    return run.returncode, out, err


def main():
    args = parse_args()
    path = args.work / "chain.jpg"
    expected = ("Error loading " + winpath(args, path)).encode()
    failures = []
    for delay in DELAYS:
        status, out, err = run_cut(args, path, delay)
        if out != expected or status != 1 or b"Unhandled" in err:
            when = "once mapped" if delay is None else f"after {delay} s"
            failures.append(f"cut {when}: status {status}, text {out[:120]!r}, "
                            f"errors {err[-200:]!r}")
    print(f"{len(DELAYS)} runs on a header cut short while it was read")
    return report(failures)


if __name__ == "__main__":
    sys.exit(main())
