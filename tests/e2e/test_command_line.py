#!/usr/bin/env python3
"""The command line's own words and patterns, on the real duskmoor.exe under Wine.

--help, -h and /? alone print the usage text and --version the version, with status 0 and
no window: they run with DISPLAY unset, where any window would fail.
A name holding * or ? stands for the files it matches; a console run's source must match
exactly one, its target is never expanded. The console runs are cases of the console test's
table, checked the same way (text, status, every file of the folder), on a console and
redirected to a file.

Usage: test_command_line.py --exe PATH --wine wine --work DIR
"""
import os
import subprocess
import sys

from e2e_common import command, run_table, table_config
from test_console import STALE, fixture_at, ok, put, result, run_case, run_program
from test_headless import headless_environment


def hidden_and_folder(folder, config, windows_folder):
    fixture_at("c.png", ".c.png")(folder, config, windows_folder)  # Wine hides dot files
    os.makedirs(os.path.join(folder, "cc.png"))


def stale_at(name, *fixture_names):
    def setup(folder, config, windows_folder):
        fixture_at(*fixture_names)(folder, config, windows_folder)
        put(os.path.join(folder, name), STALE)
    return setup


CASES = [
    ("pattern naming one source", fixture_at("dusk.png", "dusk.txt"),
     ["{dir}\\d*.png", "-128"], ok.format("{dir}\\dusk_1bpp.bmp", 128), 0,
     {"dusk_1bpp.bmp": result(128)}),
    ("question mark, letter case ignored, with a target", fixture_at("Dusk.PNG"),
     ["d?SK.png", "-40", "out.bmp"], ok.format("out.bmp", 40), 0, {"out.bmp": result(40)}),
    ("pattern naming several sources", fixture_at("a1.png", "a2.png"), ["a*.png", "-128"],
     "Error loading a*.png", 1, {}),
    ("pattern naming nothing", fixture_at("fixture.png"), ["z*.png", "-128"],
     "Error loading z*.png", 1, {}),
    ("hidden files and folders not matched", hidden_and_folder, ["*c.png", "-128"],
     ok.format("c_1bpp.bmp", 128), 0, {"c_1bpp.bmp": result(128)}),
    ("found name beginning with a minus", fixture_at("-x.png"), ["*.png", "-128"],
     ok.format(".\\-x_1bpp.bmp", 128), 0, {"-x_1bpp.bmp": result(128)}),
    ("target pattern taken as typed", stale_at("old1.bmp", "fixture.png"),
     ["fixture.png", "-128", "old?.bmp"], "Error converting fixture.png", 2, {}),
    ("plain run unchanged", fixture_at("in.png"), ["in.png", "-128", "out.bmp"],
     ok.format("out.bmp", 128), 0, {"out.bmp": result(128)}),
]


def run_headless(config, *arguments):
    run = subprocess.run(command(config, *arguments), capture_output=True,
                         env=headless_environment(), stdin=subprocess.DEVNULL, timeout=120)
    return run.returncode, run.stdout, run.stderr


def check_information(config):
    problems = []
    texts = {}
    for word in ("--help", "-h", "/?", "--version"):
        status, out, err = run_headless(config, word)
        texts[word] = out
        if status != 0 or err:
            problems.append(f"{word}: status {status}, standard error {err!r}")
    usage = texts["--help"]
    lines = usage.split(b"\r\n")
    if not usage.startswith(b"Duskmoor turns a colour picture") or lines[-1] != b"" or \
            b"\n" in usage.replace(b"\r\n", b"") or len(lines) < 10:
        problems.append(f"--help: usage text {usage!r}")
    for part in (b"-THRESHOLD [TARGET]", b"--version", b"0  Successfully created",
                 b"1  Error loading", b"2  Error converting"):
        if part not in usage:
            problems.append(f"--help: no {part!r} in the usage text")
    for word in ("-h", "/?"):
        if texts[word] != usage:
            problems.append(f"{word}: {texts[word]!r}, not the text of --help")
    if texts["--version"] != b"Duskmoor 0.1\r\n":
        problems.append(f"--version: {texts['--version']!r}")
    if problems:  # with a display, a program that took these words for names would wait
        return problems
    # On a console the same text, written as Unicode (the terminal shows each LF as CR LF).
    for word in ("--help", "--version"):
        shown, status = run_program(config, [word], config.work, "pty")
        if (shown, status) != (texts[word].replace(b"\n", b"\r\n"), 0):
            problems.append(f"{word} on a console: status {status}, text {shown!r}")
    # With another argument the words are not the usage text: after a picture, "--help" is a
    # console run's unknown option.
    status, out, err = run_headless(config, "missing.png", "--help")
    if (status, out, err) != (3, b"", b'Unknown option "--help"\r\n'):
        problems.append(f"missing.png --help: status {status}, text {out!r}, error {err!r}")
    return problems


def main():
    config = table_config(__doc__.splitlines()[0])
    if config is None:
        return 2
    failures = 0
    for problem in check_information(config):
        print("FAIL", problem)
        failures += 1
    runs = [(case, mode) for case in CASES for mode in ("pty", "file")]
    failures += run_table(config, runs, run_case)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
