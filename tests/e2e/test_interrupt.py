#!/usr/bin/env python3
"""Console runs of the real duskmoor.exe under Wine that end before their time, and targets
whose temporary file must go to the target's own folder.

A run over an older target is ended while its temporary file is written (the moment its
first bytes show in the folder): by Ctrl+C as a terminal delivers it (SIGINT), by SIGTERM
and by SIGKILL. Each time no file is left behind, the older target stays byte for byte (after
Ctrl+C, which the program handles a moment later, it may instead be the new file, whole), and
Ctrl+C ends the run with the status of an interrupted console program (0xC000013A; Wine
hands its low byte to the Unix parent). A drive-relative target (C:name with the current
folder on Z:) is written, temporary file and all, in the current folder of drive C, and
nothing appears in the run's current folder.

A save stopped at each of its steps (tests/win/interrupt_helper.cpp: the program's own save
code in a program that waits at the step asked for) is ended there by each of the three signals:
after the temporary file is created, after it is written, after it is flushed, once it is
under the target's name and after it is closed. No temporary file is ever left; the target
is the older file up to the move and the new one, whole, from then on.

A console run that has printed its outcome keeps the outcome's status when Ctrl+C arrives
after the line (the helper's console run waits two seconds after it before it ends).
"""
import os
import pathlib
import shutil
import select
import signal
import struct
import subprocess
import sys
import time

from e2e_common import (SAMPLE, big_bmp, child_environment, command, ended_while_writing,
                        parse_args, report, temporaries, windows_command, wine_tool, winpath)

STATUS_CONTROL_C_EXIT = 0xC000013A
STALE = b"an older result that must survive\n"


def interrupted_run(args, folder, source, how):
    """Runs a console run in folder and sends the signal once its temporary file is being
    written. Returns (seen, status, files left besides source and target, target bytes)."""
    target = folder / "out.bmp"
    target.write_bytes(STALE)
    seen, status, files = ended_while_writing(args, folder, [source.name, "-128", target.name],
                                              how)
    left = sorted(files - {source.name, target.name})
    return seen, status, left, target.read_bytes()


STEPS = ("created", "written", "flushed", "moved", "closed")


def white_result(width, height):
    """The 1-bpp BMP of an all-white width x height result, as the helper writes it."""
    stride = (width + 31) // 32 * 4
    row = bytearray(stride)
    for x in range(width):
        row[x // 8] |= 0x80 >> (x % 8)
    rows = bytes(row) * height
    file_header = b"BM" + struct.pack("<IHHI", 1090 + len(rows), 0, 0, 1090)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 1, 0, len(rows), 0, 0, 0, 0)
    colours = bytes((0, 0, 0, 0, 255, 255, 255, 0))
    return file_header + info + colours + bytes(1076 - len(info) - len(colours)) + rows


def read_line(process, limit=60.0):
    """The first line of the process's output, or what came before it ended or timed out."""
    data = b""
    deadline = time.monotonic() + limit
    while not data.endswith(b"\n") and time.monotonic() < deadline:
        ready, _, _ = select.select([process.stdout], [], [], 0.1)
        if ready:
            chunk = os.read(process.stdout.fileno(), 4096)
            if not chunk:
                break
            data += chunk
        elif process.poll() is not None:
            break
    return data


def helper(args):
    return str(pathlib.Path(args.exe).resolve().parent.parent / "tests" / "interrupt_helper.exe")


def stopped_at_each_step(args, failures):
    new = white_result(33, 5)
    for how in (signal.SIGINT, signal.SIGTERM, signal.SIGKILL):
        for step in STEPS:
            case = f"{how.name} at {step}"
            folder = args.work / "steps" / f"{how.name}-{step}"
            folder.mkdir(parents=True)
            target = folder / "out.bmp"
            target.write_bytes(STALE)
            process = subprocess.Popen(windows_command(args, helper(args), "step", step, "out.bmp"),
                                       cwd=folder,
                                       env=child_environment(), stdin=subprocess.DEVNULL,
                                       stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
            said = read_line(process)
            if said != f"{step}\n".encode():
                process.kill()
                failures.append(f"{case}: the helper said {said!r}")
                continue
            os.kill(process.pid, how)
            status = process.wait(timeout=60)
            process.stdout.close()
            time.sleep(0.3)  # the Wine server closes a killed process's files after it has gone
            left = sorted(set(os.listdir(folder)) - {target.name})
            expected = STALE if STEPS.index(step) < STEPS.index("moved") else new
            if left:
                failures.append(f"{case}: left behind {left}")
            if target.read_bytes() != expected:
                failures.append(f"{case}: the target holds {len(target.read_bytes())} bytes, "
                                f"expected the {'older' if expected == STALE else 'new'} file")
            if how == signal.SIGINT and status != STATUS_CONTROL_C_EXIT & 0xFF:
                failures.append(f"{case}: exit status {status}")
    print(f"stopped at each of {len(STEPS)} steps by 3 signals")


def interrupted_after_outcome(args, failures):
    """Ctrl+C once the outcome line is out: the status stays the outcome's, for a success
    and for a failure."""
    folder = args.work / "after-outcome"
    folder.mkdir()
    shutil.copy(SAMPLE, folder / "dusk.png")
    cases = [("dusk.png", b"Successfully created out.bmp with threshold 128", 0),
             ("missing.png", b"Error loading missing.png", 1)]
    for source, want, want_status in cases:
        process = subprocess.Popen(windows_command(args, helper(args), "outcome", source, "-128",
                                                   "out.bmp"), cwd=folder, env=child_environment(), stdin=subprocess.DEVNULL,
                                   stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        data = b""
        deadline = time.monotonic() + 60
        while data != want and time.monotonic() < deadline and process.poll() is None:
            ready, _, _ = select.select([process.stdout], [], [], 0.05)
            if ready:
                data += os.read(process.stdout.fileno(), 4096)
        os.kill(process.pid, signal.SIGINT)
        status = process.wait(timeout=60)
        # Whatever else came; not read to its end, which Wine's desktop may hold open.
        while select.select([process.stdout], [], [], 0.2)[0]:
            chunk = os.read(process.stdout.fileno(), 4096)
            if not chunk:
                break
            data += chunk
        process.stdout.close()
        if (data, status) != (want, want_status):
            failures.append(f"Ctrl+C after the outcome of {source}: {data!r}, status {status}")
    print("Ctrl+C after the outcome: tried")


def main():
    args = parse_args()
    failures = []
    stopped_at_each_step(args, failures)
    interrupted_after_outcome(args, failures)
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
        # A signal ends the run where it lands; Ctrl+C is handled a moment later, on a thread
        # of its own, by when the save may have put its complete file in place.
        whole = len(kept) == 1090 + 500 * 3000 and kept.startswith(b"BM")
        if kept != STALE and not (how == signal.SIGINT and whole):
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
    root = subprocess.run([wine_tool(args, "winepath"), "-u", "C:\\"],
                          capture_output=True, text=True, check=True).stdout.strip()
    written = os.path.join(root, name)
    try:
        process = subprocess.Popen(command(args, source.name, "-128", "C:" + name),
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
