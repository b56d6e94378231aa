#!/usr/bin/env python3
"""The real duskmoor.exe under Wine with no display at all (DISPLAY unset).

A console run needs none: it converts and prints its outcome as with a display. A start
that needs the main window (no arguments, one picture, a batch) cannot have it: it writes
one line on standard error, nothing on standard output, and ends with status 2.
"""
import os
import subprocess
import sys

from e2e_common import command, console_run, parse_args, report, winpath
from test_console import FIXTURE_PNG, result


def headless_environment():
    env = dict(os.environ)
    for name in ("DISPLAY", "WAYLAND_DISPLAY"):
        env.pop(name, None)
    env.setdefault("WINEDEBUG", "-all")
    return env


def main():
    args = parse_args()
    env = headless_environment()
    failures = []
    (args.work / "fixture.png").write_bytes(FIXTURE_PNG)
    (args.work / "second.png").write_bytes(FIXTURE_PNG)
    source = winpath(args, args.work / "fixture.png")
    second = winpath(args, args.work / "second.png")

    for threshold in (128, 40):
        target = winpath(args, args.work / f"out{threshold}.bmp")
        status, out = console_run(args, source, f"-{threshold}", target, env=env)
        expected = f"Successfully created {target} with threshold {threshold}".encode()
        if (status, out) != (0, expected):
            failures.append(f"console run at {threshold}: status {status}, text {out!r}")
        written = (args.work / f"out{threshold}.bmp").read_bytes() if status == 0 else b""
        if written != result(threshold):
            failures.append(f"console run at {threshold}: the file is not the expected bitmap")

    for label, arguments in (("no arguments", []), ("one picture", [source]),
                             ("a batch", [source, second])):
        run = subprocess.run(command(args, *arguments), capture_output=True, env=env,
                             stdin=subprocess.DEVNULL, timeout=120)
        lines = run.stderr.decode(errors="replace").splitlines()
        if run.returncode != 2:
            failures.append(f"{label}: exit status {run.returncode}, expected 2")
        if run.stdout:
            failures.append(f"{label}: standard output {run.stdout!r}")
        if len(lines) != 1 or not lines[0].startswith("Cannot start: ") or \
                not run.stderr.endswith(b"\n"):
            failures.append(f"{label}: standard error {run.stderr!r}, expected one line")
    return report(failures)


if __name__ == "__main__":
    sys.exit(main())
