#!/usr/bin/env python3
"""Console runs of the real duskmoor.exe under Wine that end before their time, and targets
whose temporary file must go to the target's own folder.

A run over an older target is ended while its temporary file is written (the moment its
first bytes show in the folder): by Ctrl+C as a terminal delivers it (SIGINT), by SIGTERM
and by SIGKILL. Each time no file is left behind, the older target stays byte for byte, and
Ctrl+C ends the run with the status of an interrupted console program (0xC000013A; Wine
hands its low byte to the Unix parent). A drive-relative target (C:name with the current
folder on Z:) is written, temporary file and all, in the current folder of drive C, and
nothing appears in the run's current folder.
"""
import os
import signal
import struct
import subprocess
import sys
import time

from e2e_common import parse_args, report, winpath
from test_console import child_environment

STATUS_CONTROL_C_EXIT = 0xC000013A
STALE = b"an older result that must survive\n"


def big_bmp(width, height):
    """An uncompressed 24-bit BMP of noise: quick to decode, a large result to write."""
    row = (width * 3 + 3) // 4 * 4
    pixels = os.urandom(row * height)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 0, 0, 0, 0)
    return b"BM" + struct.pack("<IHHI", 54 + len(info) + len(pixels), 0, 0, 54) + info + pixels


def temporaries(folder):
    return sorted(f for f in os.listdir(folder) if f.startswith("~"))


def size_of(path):
    try:
        return os.path.getsize(path)
    except OSError:
        return 0


def interrupted_run(args, folder, source, how):
    """Runs a console run in folder and sends the signal once its temporary file is being
    written. Returns (seen, status, files left besides source and target, target bytes)."""
    target = folder / "out.bmp"
    target.write_bytes(STALE)
    process = subprocess.Popen([args.wine, args.exe, source.name, "-128", target.name],
                               cwd=folder, env=child_environment(), stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    seen = False
    while process.poll() is None:
        if any(size_of(folder / t) > 0 for t in temporaries(folder)):
            seen = True
            os.kill(process.pid, how)
            break
    status = process.wait(timeout=120)
    time.sleep(0.5)  # the Wine server closes a killed process's files after it has gone
    left = sorted(set(os.listdir(folder)) - {source.name, target.name})
    return seen, status, left, target.read_bytes()


def main():
    args = parse_args()
    failures = []
    for how in (signal.SIGINT, signal.SIGTERM, signal.SIGKILL):
        folder = args.work / how.name
        folder.mkdir()
        source = folder / "big.bmp"
        source.write_bytes(big_bmp(4000, 3000))
        # The temporary file lives for the write of 1.5 MB and its flush; should a run be
        # too quick to be seen, it is tried again.
        for _ in range(5):
            seen, status, left, kept = interrupted_run(args, folder, source, how)
            if seen:
                break
        if not seen:
            failures.append(f"{how.name}: no temporary file was ever seen")
            continue
        if left:
            failures.append(f"{how.name}: left behind {left}")
        if kept != STALE:
            failures.append(f"{how.name}: the older target changed ({len(kept)} bytes)")
        if how == signal.SIGINT and status != STATUS_CONTROL_C_EXIT & 0xFF:
            failures.append(f"Ctrl+C: exit status {status}, expected {STATUS_CONTROL_C_EXIT:#x}")
        print(f"{how.name}: status {status}, left {left}")

    # C:name is the name in drive C's current folder (its root here), whatever the
    # current folder of the run; the temporary file is written there too, never in the
    # current folder (a move between volumes would fail).
    folder = args.work / "relative"
    folder.mkdir()
    source = folder / "big.bmp"
    source.write_bytes(big_bmp(4000, 3000))
    name = f"dm-drive-relative-{os.getpid()}.bmp"
    if winpath(args, folder).upper().startswith("C:"):
        failures.append("the work folder is on drive C: no drive-relative case can be made")
        return report(failures)
    tool = os.path.join(os.path.dirname(args.wine), "winepath")
    root = subprocess.run([tool if os.path.dirname(args.wine) else "winepath", "-u", "C:\\"],
                          capture_output=True, text=True, check=True).stdout.strip()
    written = os.path.join(root, name)
    try:
        process = subprocess.Popen([args.wine, args.exe, source.name, "-128", "C:" + name],
                                   cwd=folder, env=child_environment(), stdin=subprocess.DEVNULL,
                                   stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        seen_here, seen_on_c = set(), set()
        while process.poll() is None:
            seen_here.update(temporaries(folder))
            seen_on_c.update(temporaries(root))
        out = process.stdout.read()
        want = f"Successfully created C:{name} with threshold 128".encode()
        if (process.returncode, out) != (0, want):
            failures.append(f"drive-relative: {process.returncode} {out!r}")
        size = os.path.getsize(written) if os.path.exists(written) else None
        if size != 1090 + 500 * 3000:
            failures.append(f"drive-relative: {written} holds {size} bytes")
        if seen_here or sorted(os.listdir(folder)) != [source.name]:
            failures.append(f"drive-relative: temporary {sorted(seen_here)} in the current "
                            f"folder, which holds {os.listdir(folder)} afterwards")
        if temporaries(root):
            failures.append(f"drive-relative: left on drive C: {temporaries(root)}")
        print(f"drive-relative: temporary seen on C: {bool(seen_on_c)}")
    finally:
        if os.path.exists(written):
            os.remove(written)
    return report(failures)


if __name__ == "__main__":
    sys.exit(main())
