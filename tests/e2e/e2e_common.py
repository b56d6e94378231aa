"""What the end-to-end tests share: their arguments, Wine paths and the sample picture."""
import argparse
import os
import pathlib
import shutil
import subprocess

ROOT = pathlib.Path(__file__).resolve().parent.parent.parent
SAMPLE = ROOT / "samples" / "dusk.png"
SKIP = 77  # CTest's skip status for these tests


def parse_args():
    """--exe (duskmoor.exe), --wine, --work (a scratch folder, emptied)."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    parser.add_argument("--wine", default="wine")
    parser.add_argument("--work", required=True)
    args = parser.parse_args()
    args.work = pathlib.Path(args.work)
    shutil.rmtree(args.work, ignore_errors=True)
    args.work.mkdir(parents=True)
    return args


def winpath(args, path, env=None):
    """The Windows form of a path, as a user would type it."""
    folder = os.path.dirname(args.wine)
    tool = os.path.join(folder, "winepath") if folder else "winepath"
    return subprocess.run([tool, "-w", str(path)], capture_output=True, text=True, check=True,
                          env=env).stdout.strip()


def console_run(args, *arguments, env=None):
    """One console run with its output redirected: (exit status, output bytes)."""
    run = subprocess.run([args.wine, args.exe, *arguments], stdout=subprocess.PIPE,
                         stderr=subprocess.DEVNULL, env=env, timeout=120)
    return run.returncode, run.stdout


def report(failures):
    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0
