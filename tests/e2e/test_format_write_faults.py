#!/usr/bin/env python3
"""Write faults and kills of console runs writing XBM, PBM and C header targets.

A target folder that cannot be written (a read-only file system) and a full disk (a small
file system filled up), each with and without an older file of the target's name, for each of
the three formats: every run reports "Error converting " + source with exit status 2, no new
or truncated file appears and an older file stays byte for byte (the mounts need root; that
part is skipped without). Then a run writing a large XBM over an older file is killed while
its temporary file is written: nothing is left behind and the older file stays as it was.
"""
import os
import signal
import subprocess
import sys
import time

from e2e_common import SAMPLE, console_run, parse_args, report, winpath
from test_console import child_environment
from test_interrupt import big_bmp, size_of, temporaries
from test_write_faults import fill, mount_small, sh

OLDER = b"an older result that must survive\n" * 20
FORMATS = (".xbm", ".pbm", ".h")


def faults(args, failures):
    """Returns the number of runs tried (0 when the file systems cannot be made)."""
    work = args.work
    source = work / "dusk.png"
    source.write_bytes(SAMPLE.read_bytes())
    src = winpath(args, source)
    tried = 0
    try:
        for fault in ("readonly", "full"):
            point = work / fault
            if not mount_small(point, "16k"):
                return 0
            for extension in FORMATS:
                for with_older in (False, True):
                    target = point / (("old" if with_older else "new") + extension)
                    if with_older:
                        target.write_bytes(OLDER)
                    if fault == "full":
                        fill(point)
                    else:
                        sh("mount", "-o", "remount,ro", str(point))
                    before = sorted(p.name for p in point.iterdir())
                    status, out = console_run(args, src, "-128", winpath(args, target),
                                              "--dither=atkinson")
                    tried += 1
                    case = f"{fault}, {target.name}"
                    if (status, out) != (2, ("Error converting " + src).encode()):
                        failures.append(f"{case}: status {status}, text {out!r}")
                    after = sorted(p.name for p in point.iterdir())
                    if after != before:
                        failures.append(f"{case}: files changed from {before} to {after}")
                    if with_older and target.read_bytes() != OLDER:
                        failures.append(f"{case}: the older file changed")
                    if fault == "readonly":
                        sh("mount", "-o", "remount,rw", str(point))
                    (point / "filler").unlink(missing_ok=True)
                    target.unlink(missing_ok=True)
    finally:
        for m in ("readonly", "full"):
            sh("umount", str(work / m))
    return tried


def killed(args, failures):
    """A 12-megapixel XBM (some 9 MB of text) killed while its temporary file is written."""
    folder = args.work / "killed"
    folder.mkdir()
    source = folder / "big.bmp"
    source.write_bytes(big_bmp(4000, 3000))
    target = folder / "out.xbm"
    for _ in range(5):
        target.write_bytes(OLDER)
        process = subprocess.Popen(
            [args.wine, args.exe, source.name, "-128", target.name, "--dither=floyd-steinberg"],
            cwd=folder, env=child_environment(), stdin=subprocess.DEVNULL,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        seen = False
        while process.poll() is None:
            if any(size_of(folder / t) > 0 for t in temporaries(folder)):
                seen = True
                os.kill(process.pid, signal.SIGKILL)
                break
        process.wait(timeout=120)
        time.sleep(0.5)  # the Wine server closes a killed process's files after it has gone
        if seen:
            break
    if not seen:
        failures.append("killed: no temporary file was ever seen")
        return
    left = sorted(set(os.listdir(folder)) - {source.name, target.name})
    if left:
        failures.append(f"killed: left behind {left}")
    if target.read_bytes() != OLDER:
        failures.append("killed: the older target changed")


def main():
    args = parse_args()
    failures = []
    tried = faults(args, failures)
    killed(args, failures)
    print(f"{tried} write faults tried" if tried else "no small file system here: faults skipped")
    return report(failures)


if __name__ == "__main__":
    sys.exit(main())
