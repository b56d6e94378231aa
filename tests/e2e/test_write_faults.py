#!/usr/bin/env python3
"""Write faults through console runs of the real duskmoor.exe under Wine.

A target folder that cannot be written (a read-only file system) and a full disk (a small
file system filled up), each with and without an older file of the target's name: every run
reports "Error converting " + source with exit status 2, no new or truncated file appears,
and an older file stays byte for byte. Needs root for the mounts; skipped (status 77) when
they cannot be made.
"""
import os
import shutil
import subprocess
import sys

from e2e_common import SAMPLE, SKIP, console_run, parse_args, report, winpath


def sh(*cmd):
    return subprocess.run(cmd, capture_output=True, text=True)


def mount_small(point, size):
    point.mkdir(parents=True, exist_ok=True)
    return sh("mount", "-t", "tmpfs", "-o", f"size={size}", "tmpfs", str(point)).returncode == 0


def fill(point):
    # Leave fewer bytes than the smallest result needs.
    fd = os.open(point / "filler", os.O_WRONLY | os.O_CREAT, 0o644)
    try:
        while True:
            os.write(fd, b"\0" * 512)
    except OSError:
        pass
    finally:
        os.close(fd)


def main():
    args = parse_args()
    work = args.work
    source = work / "dusk.png"
    shutil.copy(SAMPLE, source)
    src = winpath(args, source)
    older = b"an older result that must survive\n" * 20

    failures = []
    tried = 0
    try:
        for fault in ("readonly", "full"):
            point = work / fault
            if not mount_small(point, "16k"):
                print(f"cannot mount a small file system here: skipped")
                return SKIP
            for with_older in (False, True):
                target = point / ("old.bmp" if with_older else "new.bmp")
                if with_older:
                    target.write_bytes(older)
                if fault == "full":
                    fill(point)
                else:
                    sh("mount", "-o", "remount,ro", str(point))
                before = sorted(p.name for p in point.iterdir())
                status, out = console_run(args, src, "-128", winpath(args, target))
                tried += 1
                case = f"{fault}, {'with' if with_older else 'without'} an older file"
                if out != ("Error converting " + src).encode():
                    failures.append(f"{case}: text {out!r}")
                if status != 2:
                    failures.append(f"{case}: exit status {status}")
                after = sorted(p.name for p in point.iterdir())
                if after != before:
                    failures.append(f"{case}: files changed from {before} to {after}")
                if with_older and target.read_bytes() != older:
                    failures.append(f"{case}: the older file changed")
                if not with_older and target.exists():
                    failures.append(f"{case}: a target file appeared")
                if fault == "readonly":
                    sh("mount", "-o", "remount,rw", str(point))
                (point / "filler").unlink(missing_ok=True)
                target.unlink(missing_ok=True)
    finally:
        for m in ("readonly", "full"):
            sh("umount", str(work / m))
    print(f"{tried} write faults tried")
    return report(failures)


if __name__ == "__main__":
    sys.exit(main())
