"""What the end-to-end tests share: their arguments, the way a Windows program is started
(under Wine here, directly on Windows), Windows paths, the sample picture, the run loop of the
tables of console runs, and the write-fault and kill helpers."""
import argparse
import concurrent.futures
import os
import pathlib
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

ROOT = pathlib.Path(__file__).resolve().parent.parent.parent
SAMPLE = ROOT / "samples" / "dusk.png"
SKIP = 77  # CTest's skip status for these tests


def parse_args(description=None, jobs=False):
    """--exe (duskmoor.exe), --wine (the program that starts a Windows program: empty on
    Windows, where it starts directly), --work (a scratch folder, emptied); --jobs when asked
    for."""
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("--exe", required=True)
    parser.add_argument("--wine", default="wine")
    parser.add_argument("--work", required=True)
    if jobs:
        parser.add_argument("--jobs", type=int, default=min(8, os.cpu_count() or 1))
    args = parser.parse_args()
    args.work = pathlib.Path(args.work)
    shutil.rmtree(args.work, ignore_errors=True)
    args.work.mkdir(parents=True)
    return args


def windows_command(config, program, *arguments):
    """The command that starts a Windows program: through Wine when the tests run under it,
    as it is on Windows. Every test starts its Windows programs through this."""
    return ([config.wine] if config.wine else []) + [str(program), *map(str, arguments)]


def command(config, *arguments):
    """The command of a run of duskmoor.exe with these arguments."""
    return windows_command(config, config.exe, *arguments)


def child_environment():
    env = dict(os.environ)
    env.setdefault("WINEDEBUG", "-all")
    env["LANG"] = "C.UTF-8"  # Wine takes arguments and terminal text as UTF-8
    env.pop("LC_ALL", None)
    return env


def wine_tool(config, name):
    """One of Wine's tools (winepath), beside the wine that starts the programs if it is
    there."""
    folder = os.path.dirname(config.wine)
    beside = os.path.join(folder, name)
    return beside if folder and os.path.exists(beside) else name


def winpath(config, path, env=None):
    """The Windows form of a path, as a user would type it."""
    if not config.wine:
        return os.path.abspath(str(path))
    # Into a file, not a pipe: a Wine desktop that this call starts would hold a pipe open.
    with tempfile.TemporaryFile() as answer:
        subprocess.run([wine_tool(config, "winepath"), "-w", str(path)],
                       env=env or child_environment(), stdin=subprocess.DEVNULL, stdout=answer,
                       stderr=subprocess.DEVNULL, timeout=120, check=True)
        answer.seek(0)
        return answer.read().decode("utf-8").strip()


def console_run(args, *arguments, env=None):
    """One console run with its output redirected: (exit status, output bytes)."""
    run = subprocess.run(command(args, *arguments), stdout=subprocess.PIPE,
                         stderr=subprocess.DEVNULL, env=env, timeout=120)
    return run.returncode, run.stdout


def report(failures):
    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


# ---------------------------------------------------------------------------------------------
# The tables of console runs (test_console's run_case): their set-up and their loop.

def table_config(description, jobs=False):
    """The arguments of a table test, its work folder emptied with a folder for the runs'
    standard error, and that folder's Windows path; None when the runs cannot be made (under
    Wine without a display, which the program's window needs)."""
    config = parse_args(description, jobs)
    if config.wine and not os.environ.get("DISPLAY"):
        print("DISPLAY is not set: the program's window needs an X display", file=sys.stderr)
        return None
    if os.path.exists(config.exe):
        config.exe = os.path.abspath(config.exe)
    config.work = os.path.abspath(config.work)
    os.makedirs(os.path.join(config.work, "stderr"))
    config.windows_work = winpath(config, config.work)
    return config


def run_table(config, runs, run_case, jobs=1):
    """Runs each (case, mode) of runs through run_case, jobs at a time, and prints each
    outcome in the order of runs. Returns the number of runs that failed."""
    failures = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        futures = [pool.submit(run_case, config, case, mode) for case, mode in runs]
        for future in futures:
            name, mode, problems = future.result()
            print(f"{'FAIL' if problems else 'ok  '} {name} [{mode}]")
            for p in problems:
                print(f"       {p}")
            failures += bool(problems)
    return failures


# ---------------------------------------------------------------------------------------------
# Write faults: a read-only file system and a full one (the mounts need root).

OLDER = b"an older result that must survive\n" * 20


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


def write_fault_runs(args, extensions, options, failures):
    """Console runs of the sample into a target folder that cannot be written and onto a full
    disk, for each extension of the target, with and without an older file of the target's
    name. Every run must report "Error converting " + source with status 2, no new or
    truncated file may appear and an older file stays byte for byte. Returns the number of
    runs tried, or None when the small file systems cannot be made here."""
    work = args.work
    source = work / "dusk.png"
    shutil.copy(SAMPLE, source)
    src = winpath(args, source)
    tried = 0
    try:
        for fault in ("readonly", "full"):
            point = work / fault
            if not mount_small(point, "16k"):
                return None
            for extension in extensions:
                for with_older in (False, True):
                    target = point / (("old" if with_older else "new") + extension)
                    if with_older:
                        target.write_bytes(OLDER)
                    if fault == "full":
                        fill(point)
                    else:
                        sh("mount", "-o", "remount,ro", str(point))
                    before = sorted(p.name for p in point.iterdir())
                    status, out = console_run(args, src, "-128", winpath(args, target), *options)
                    tried += 1
                    case = f"{fault}, {target.name}"
                    if out != ("Error converting " + src).encode():
                        failures.append(f"{case}: text {out!r}")
                    if status != 2:
                        failures.append(f"{case}: exit status {status}")
                    after = sorted(p.name for p in point.iterdir())
                    if after != before:
                        failures.append(f"{case}: files changed from {before} to {after}")
                    if with_older and target.read_bytes() != OLDER:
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
    return tried


# ---------------------------------------------------------------------------------------------
# Runs ended while they write: the pictures, the temporary files, the kill.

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


def ended_while_writing(args, folder, arguments, how=None):
    """A console run with arguments in folder, sent the signal how (SIGKILL unless told) once
    its temporary file holds its first bytes. Returns (seen, exit status, files of the folder
    afterwards)."""
    process = subprocess.Popen(command(args, *arguments), cwd=folder, env=child_environment(),
                               stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    seen = False
    while process.poll() is None:
        if any(size_of(folder / t) > 0 for t in temporaries(folder)):
            seen = True
            os.kill(process.pid, signal.SIGKILL if how is None else how)
            break
    status = process.wait(timeout=120)
    time.sleep(0.5)  # the Wine server closes a killed process's files after it has gone
    return seen, status, set(os.listdir(folder))
