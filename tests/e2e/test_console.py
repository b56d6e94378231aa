#!/usr/bin/env python3
"""Console runs of the real duskmoor.exe under Wine, as one table of cases.

Every case runs twice, each time in a fresh folder of its own:
  pty   standard input and output on a pseudo-terminal: under Wine the program then has a
        real console (the WriteConsole path);
  file  standard output redirected to a file (the WriteFile path).
For each run the test checks the console text exactly, the exit status, and the files of the
folder afterwards: exactly the expected files are new or changed, with the expected bytes.

Then 16 runs with 16 thresholds write one target at once, five times over: every run
succeeds, the target is whole and equal to one run's result, and nothing else is left. And a
run whose GDI+ cannot start (a stand-in gdiplus.dll beside a copy of the program, whose
GdiplusStartup fails) says so in one line on standard error and ends with status 2.

Wine's console on a terminal frames what it draws in control sequences: it hides the cursor
while drawing (ESC [ ? 25 l ... ESC [ ? 25 h) and may erase to the end of the line (ESC [ K).
Those CSI sequences (ESC, "[", parameter bytes 0x30-0x3F, intermediate bytes 0x20-0x2F, one
final byte 0x40-0x7E) are removed, and nothing else; a carriage return or line feed left over
fails the case. The console also wraps its text at its own width with CR CR LF, so the
terminal is given 400 columns: every text of this table then fits on one line.

Usage: test_console.py --exe PATH --wine wine --work DIR
  PATH is duskmoor.exe as a Unix or a Windows path; DIR a scratch folder (emptied first).
  DISPLAY and WINEPREFIX come from the environment.
"""

import fcntl
import os
import re
import select
import shutil
import struct
import subprocess
import sys
import termios
import time
import zlib

from e2e_common import (child_environment, command, run_table, table_config, windows_command,
                        winpath)

# ---------------------------------------------------------------------------------------------
# The expected pictures, computed here from the rule itself.

K_RED, K_GREEN, K_BLUE = 40131100, 78785808, 15300821  # L * 2^27 = R*K_RED + G*K_GREEN + B*K_BLUE
ONE = 1 << 27
HALF = 1 << 26


def luma(r, g, b):
    """Y: the luminance rounded to the nearest integer, halves to the even neighbour."""
    q, rest = divmod(r * K_RED + g * K_GREEN + b * K_BLUE, ONE)
    if rest > HALF or (rest == HALF and q % 2 == 1):
        q += 1
    return q


def colours_ending_in_half():
    """Every colour whose luminance ends in exactly .5 (K_BLUE is odd, so B is solved for)."""
    inverse = pow(K_BLUE, -1, ONE)
    found = []
    for r in range(256):
        for g in range(256):
            b = ((HALF - r * K_RED - g * K_GREEN) * inverse) % ONE
            if b < 256:
                found.append((r, g, b))
    return found


def make_fixture(width=37, height=9):
    """A picture (37 x 9 unless told): every grey, every colour ending in .5, then mixed
    colours, as many of them as it holds."""
    pixels = [(v, v, v) for v in range(256)] + colours_ending_in_half()
    seed = 12345
    while len(pixels) < width * height:
        seed = (seed * 1103515245 + 12345) % (1 << 31)
        pixels.append(((seed >> 7) & 255, (seed >> 15) & 255, (seed >> 23) & 255))
    return width, height, pixels[:width * height]


def png_bytes(width, height, pixels):
    """An 8-bit RGB PNG, no filtering, no gamma: decoded exactly as written."""

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    raw = bytearray()
    for y in range(height):
        raw.append(0)
        for r, g, b in pixels[y * width:(y + 1) * width]:
            raw += bytes((r, g, b))
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def bmp_bytes(width, height, pixels, threshold):
    """The one-bit BMP of the picture: white where Y >= threshold."""
    stride = (width + 31) // 32 * 4
    rows = bytearray()
    for y in reversed(range(height)):  # bottom row first
        row = bytearray(stride)  # padding bits stay zero
        for x in range(width):
            if luma(*pixels[y * width + x]) >= threshold:
                row[x // 8] |= 0x80 >> (x % 8)
        rows += row
    file_header = b"BM" + struct.pack("<IHHI", 1090 + len(rows), 0, 0, 1090)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 1, 0, len(rows), 0, 0, 0, 0)
    colours = bytes((0, 0, 0, 0, 255, 255, 255, 0))  # colour 0 black, colour 1 white
    block = info + colours + bytes(1076 - len(info) - len(colours))
    return file_header + block + bytes(rows)


FIXTURE = make_fixture()
FIXTURE_PNG = png_bytes(*FIXTURE)


def result(threshold):
    return bmp_bytes(*FIXTURE, threshold)


# ---------------------------------------------------------------------------------------------
# Running the program.

CSI = re.compile(rb"\x1b\[[0-?]*[ -/]*[@-~]")
TERMINAL_COLUMNS = 400


def read_until_quiet(fd, process, settled=lambda data: True, limit=120.0):
    """Reads fd until the process has ended and nothing more arrives for half a second (three
    seconds while the output does not look settled yet).

    End of file is not waited for: Wine's desktop process may inherit the other end."""
    data = b""
    deadline = time.monotonic() + limit
    quiet_since = None
    while time.monotonic() < deadline:
        ready, _, _ = select.select([fd], [], [], 0.1)
        if ready:
            try:
                chunk = os.read(fd, 65536)
            except OSError:  # EIO: the terminal's last user has gone
                break
            if not chunk:
                break
            data += chunk
            quiet_since = None
        elif process.poll() is not None:
            quiet_since = quiet_since or time.monotonic()
            if time.monotonic() - quiet_since > (0.5 if settled(data) else 3.0):
                break
    return data


def run_program(config, args, cwd, mode):
    """Runs duskmoor.exe with args in cwd; returns (console bytes, exit status)."""
    command_line = command(config, *args)
    env = child_environment()
    err_path = os.path.join(config.work, "stderr", f"{os.getpid()}-{time.monotonic_ns()}.txt")
    with open(err_path, "wb") as err:
        if mode == "file":
            out_path = err_path[:-4] + ".out"
            with open(out_path, "wb") as out:
                status = subprocess.run(command_line, cwd=cwd, env=env, stdin=subprocess.DEVNULL,
                                        stdout=out, stderr=err, timeout=120).returncode
            with open(out_path, "rb") as out:
                return out.read(), status
        if mode == "pipe":
            process = subprocess.Popen(command_line, cwd=cwd, env=env, stdin=subprocess.DEVNULL,
                                       stdout=subprocess.PIPE, stderr=err)
            data = read_until_quiet(process.stdout.fileno(), process)
            process.stdout.close()
            return data, process.wait(timeout=120)
        master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 50, TERMINAL_COLUMNS, 0, 0))
        try:
            process = subprocess.Popen(command_line, cwd=cwd, env=env, stdin=slave, stdout=slave,
                                       stderr=err)
            os.close(slave)
            slave = None
            # The console's drawing ends by showing the cursor again.
            data = read_until_quiet(master, process, lambda d: d.endswith(b"\x1b[?25h"))
            status = process.wait(timeout=120)
        finally:
            if slave is not None:
                os.close(slave)
            os.close(master)
        text = CSI.sub(b"", data)
        if b"\x1b" in text:
            text += b" <- left after removing control sequences from " + repr(data).encode()
        return text, status


class Holder:
    """Another Windows process holding a file open while it waits for a line on its input."""

    def __init__(self, config, unix_path, windows_path):
        self.process = subprocess.Popen(
            windows_command(config, "cmd", "/c", f"set /p x= >> {windows_path}"),
            env=child_environment(),
            stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        real = os.path.realpath(unix_path)
        deadline = time.monotonic() + 30
        while not self.file_is_open(real):
            if time.monotonic() > deadline or self.process.poll() is not None:
                self.release()
                raise AssertionError(f"no process came to hold {unix_path}")
            time.sleep(0.05)

    @staticmethod
    def file_is_open(real):
        for pid in os.listdir("/proc"):
            if not pid.isdigit():
                continue
            try:
                for fd in os.listdir(f"/proc/{pid}/fd"):
                    if os.readlink(f"/proc/{pid}/fd/{fd}") == real:
                        return True
            except OSError:
                continue
        return False

    def release(self):
        try:
            self.process.stdin.write(b"\n")
            self.process.stdin.close()
            self.process.wait(timeout=30)
        except (OSError, subprocess.TimeoutExpired):
            self.process.kill()


# ---------------------------------------------------------------------------------------------
# The table. In args, text and file names "{dir}" stands for the Windows path of the run's
# folder; relative names are relative to that folder, the run's current folder.

STALE = b"left from an earlier run\r\n"


def put(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def fixture_at(*names):
    def setup(folder, config, windows_folder):
        for name in names:
            put(os.path.join(folder, name), FIXTURE_PNG)
    return setup


# Pictures the program takes in several strips of rows, the last one cut short, and pictures
# one pixel wide or high.
SHAPED = {name: make_fixture(w, h) for name, w, h in
          (("tall.png", 37, 150), ("thin.png", 1, 150), ("flat.png", 300, 1))}


def shaped_at(name):
    def setup(folder, config, windows_folder):
        put(os.path.join(folder, name), png_bytes(*SHAPED[name]))
    return setup


def with_stale(name, *fixture_names):
    def setup(folder, config, windows_folder):
        fixture_at(*fixture_names)(folder, config, windows_folder)
        put(os.path.join(folder, name), STALE)
    return setup


def held_open(name):
    def setup(folder, config, windows_folder):
        with_stale(name, "fixture.png")(folder, config, windows_folder)
        holder = Holder(config, os.path.join(folder, name), windows_folder + "\\" + name)
        return holder.release
    return setup


def folder_named(name):
    def setup(folder, config, windows_folder):
        fixture_at("fixture.png")(folder, config, windows_folder)
        os.makedirs(os.path.join(folder, name))
    return setup


LONG_FOLDERS = "f" * 40 + "/" + "g" * 40


def long_folders(folder, config, windows_folder):
    fixture_at("fixture.png")(folder, config, windows_folder)
    os.makedirs(os.path.join(folder, LONG_FOLDERS))


def not_a_picture(folder, config, windows_folder):
    put(os.path.join(folder, "notes.png"), b"these are words, not pixels\r\n")


ok = "Successfully created {} with threshold {}"

# (name, setup, args, text, exit status, {file: bytes} new or changed afterwards)
CASES = [
    ("default target", fixture_at("fixture.png"), ["{dir}\\fixture.png", "-128"],
     ok.format("{dir}\\fixture_1bpp.bmp", 128), 0, {"fixture_1bpp.bmp": result(128)}),
    ("target replaces a stale file", with_stale("out.bmp", "fixture.png"),
     ["fixture.png", "-128", "out.bmp"], ok.format("out.bmp", 128), 0, {"out.bmp": result(128)}),
    ("-0", fixture_at("fixture.png"), ["fixture.png", "-0", "out.bmp"],
     ok.format("out.bmp", 0), 0, {"out.bmp": result(0)}),
    ("-255", fixture_at("fixture.png"), ["fixture.png", "-255", "out.bmp"],
     ok.format("out.bmp", 255), 0, {"out.bmp": result(255)}),
    ("-abc reads 0", fixture_at("fixture.png"), ["fixture.png", "-abc", "out.bmp"],
     ok.format("out.bmp", 0), 0, {"out.bmp": result(0)}),
    ("-12.5 rounds to 12", fixture_at("fixture.png"), ["fixture.png", "-12.5", "out.bmp"],
     ok.format("out.bmp", 12), 0, {"out.bmp": result(12)}),
    ("-13.5 rounds to 14", fixture_at("fixture.png"), ["fixture.png", "-13.5", "out.bmp"],
     ok.format("out.bmp", 14), 0, {"out.bmp": result(14)}),
    ("-300 applies and prints 255", fixture_at("fixture.png"), ["fixture.png", "-300", "out.bmp"],
     ok.format("out.bmp", 255), 0, {"out.bmp": result(255)}),
    ("missing source", fixture_at(), ["missing\\nothing.png", "-128"],
     "Error loading missing\\nothing.png", 1, {}),
    ("not a picture", not_a_picture, ["{dir}\\notes.png", "-128", "out.bmp"],
     "Error loading {dir}\\notes.png", 1, {}),
    ("dotted folder, no extension", fixture_at("my.pics/cat"),
     ["{dir}\\my.pics\\cat", "-128"], ok.format("{dir}\\my.pics\\cat_1bpp.bmp", 128), 0,
     {"my.pics/cat_1bpp.bmp": result(128)}),
    ("folder and extension", fixture_at("pics/cat.png"), ["{dir}\\pics\\cat.png", "-128"],
     ok.format("{dir}\\pics\\cat_1bpp.bmp", 128), 0, {"pics/cat_1bpp.bmp": result(128)}),
    ("two dots in the name", fixture_at("a.b.png"), ["a.b.png", "-128"],
     ok.format("a.b_1bpp.bmp", 128), 0, {"a.b_1bpp.bmp": result(128)}),
    ("forward slashes", fixture_at("my.pics/cat"), ["my.pics/cat", "-128"],
     ok.format("my.pics/cat_1bpp.bmp", 128), 0, {"my.pics/cat_1bpp.bmp": result(128)}),
    ("name outside ASCII", fixture_at("\u00e9t\u00e9.png"), ["\u00e9t\u00e9.png", "-128"],
     ok.format("\u00e9t\u00e9_1bpp.bmp", 128), 0, {"\u00e9t\u00e9_1bpp.bmp": result(128)}),
    ("target without extension", fixture_at("fixture.png"),
     ["fixture.png", "-128", "{dir}\\result"], ok.format("{dir}\\result", 128), 0,
     {"result": result(128)}),
    ("target folder missing", fixture_at("fixture.png"),
     ["fixture.png", "-128", "{dir}\\no such folder\\out.bmp"], "Error converting fixture.png",
     2, {}),
    ("stale target held open", held_open("held.bmp"),
     ["{dir}\\fixture.png", "-128", "{dir}\\held.bmp"], "Error converting {dir}\\fixture.png",
     2, {}),
    ("target is a folder", folder_named("taken.bmp"), ["fixture.png", "-128", "taken.bmp"],
     "Error converting fixture.png", 2, {}),
    ("target with blanks around it", fixture_at("fixture.png"),
     ["fixture.png", "-128", "  out.bmp  "], ok.format("  out.bmp  ", 128), 0,
     {"out.bmp": result(128)}),
    # Longer than 259 characters: refused whole, never written under a shortened name.
    ("target too long", long_folders,
     ["fixture.png", "-128",
      "{dir}\\" + LONG_FOLDERS.replace("/", "\\") + "\\" + "t" * 200 + ".bmp"],
     "Error converting fixture.png", 2, {}),
    *((f"{name} of {SHAPED[name][0]} x {SHAPED[name][1]}", shaped_at(name),
       [name, "-100", "out.bmp"], ok.format("out.bmp", 100), 0,
       {"out.bmp": bmp_bytes(*SHAPED[name], 100)}) for name in SHAPED),
    ("names after the third", fixture_at("fixture.png"),
     ["fixture.png", "-101", "out.bmp", "extra.bmp", "-7"], ok.format("out.bmp", 101), 0,
     {"out.bmp": result(101)}),
]

# The redirected path is the same for a pipe as for a file: one case shows it.
PIPE_CASES = {"target replaces a stale file"}


# ---------------------------------------------------------------------------------------------

def snapshot(folder):
    """Every file and folder under folder: relative path (with "/") -> bytes, or None."""
    found = {}
    for root, dirs, files in os.walk(folder):
        for d in dirs:
            found[os.path.relpath(os.path.join(root, d), folder).replace(os.sep, "/")] = None
        for f in files:
            path = os.path.join(root, f)
            with open(path, "rb") as handle:
                found[os.path.relpath(path, folder).replace(os.sep, "/")] = handle.read()
    return found


def describe(files):
    return {k: (v if v is None or len(v) <= 40 else f"<{len(v)} bytes>") for k, v in files.items()}


def run_case(config, case, mode):
    name, setup, args, text, status, changes = case
    slug = re.sub(r"[^A-Za-z0-9]+", "-", name).strip("-")
    folder = os.path.join(config.work, slug, mode)
    os.makedirs(folder)
    windows_folder = config.windows_work + "\\" + slug + "\\" + mode
    release = setup(folder, config, windows_folder)
    try:
        before = snapshot(folder)
        fill = lambda s: s.replace("{dir}", windows_folder)
        console, got_status = run_program(config, [fill(a) for a in args], folder, mode)
        after = snapshot(folder)
    finally:
        if release:
            release()
    problems = []
    want_text = fill(text).encode("utf-8")
    if console != want_text:
        problems.append(f"console {console!r}, expected {want_text!r}")
    if got_status != status:
        problems.append(f"exit status {got_status}, expected {status}")
    expected_after = dict(before)
    expected_after.update(changes)
    if after != expected_after:
        added = {k: after[k] for k in after.keys() - before.keys()}
        gone = sorted(before.keys() - after.keys())
        changed = sorted(k for k in after.keys() & before.keys() if after[k] != before[k])
        wrong = sorted(k for k in changes if after.get(k) != changes[k])
        problems.append(f"files: new {describe(added)}, removed {gone}, changed {changed}, "
                        f"not as expected {wrong}")
    return name, mode, problems


SIMULTANEOUS = 16
ROUNDS = 5


def simultaneous_runs(config):
    """16 runs with thresholds 100..115 on one target at once, in ROUNDS rounds. Returns
    problems."""
    problems = []
    folder = os.path.join(config.work, "simultaneous")
    results = {result(t): t for t in range(100, 100 + SIMULTANEOUS)}
    for round_ in range(ROUNDS):
        shutil.rmtree(folder, ignore_errors=True)
        put(os.path.join(folder, "fixture.png"), FIXTURE_PNG)
        if round_ == 1:
            put(os.path.join(folder, "out.bmp"), STALE)  # and over an older file
        runs = []
        started = time.monotonic()
        for t in results.values():
            out = open(os.path.join(folder, f"..{t}.out"), "w+b")
            err = open(os.path.join(folder, f"..{t}.err"), "w+b")
            runs.append((t, out, err, subprocess.Popen(
                command(config, "fixture.png", f"-{t}", "out.bmp"), cwd=folder,
                env=child_environment(), stdin=subprocess.DEVNULL, stdout=out, stderr=err)))
        for t, out, err, process in runs:
            status = process.wait(timeout=120)
            texts = []
            for f in (out, err):
                f.seek(0)
                texts.append(f.read())
                f.close()
                os.remove(f.name)
            text, errors = texts
            if (status, text) != (0, ok.format("out.bmp", t).encode()):
                # What went to standard error (Wine's own messages too) shows why.
                problems.append(f"round {round_}, threshold {t}: {status} {text!r} "
                                f"stderr {errors[:400]!r}")
        elapsed = time.monotonic() - started
        left = sorted(set(os.listdir(folder)) - {"fixture.png", "out.bmp"})
        if left:
            problems.append(f"round {round_}: left behind {left}")
        with open(os.path.join(folder, "out.bmp"), "rb") as f:
            written = f.read()
        if written not in results:
            problems.append(f"round {round_}: the target ({len(written)} bytes) is no run's result")
        print(f"{SIMULTANEOUS} runs at once, round {round_}: "
              f"{sum(1 for p in problems if p.startswith(f'round {round_},'))} failed, "
              f"{elapsed:.2f} s, target from threshold {results.get(written)}")
    return problems


def tool(name):
    for candidate in (f"x86_64-w64-mingw32-{name}", f"x86_64-w64-mingw32-{name}-posix"):
        if shutil.which(candidate):
            return candidate
    return None


def without_gdiplus(config):
    """A copy of the program beside a gdiplus.dll whose GdiplusStartup fails (every other
    function it imports is a stub). Returns problems, or None when no cross compiler is
    here to make the stand-in."""
    compiler, objdump = tool("gcc"), tool("objdump")
    if not compiler or not objdump or not os.path.exists(config.exe):
        return None
    folder = os.path.join(config.work, "no-gdiplus")
    os.makedirs(folder)
    dump = subprocess.run([objdump, "-p", config.exe], capture_output=True, text=True,
                          check=True).stdout
    imported, inside = [], False
    for line in dump.splitlines():
        if "DLL Name:" in line:
            inside = line.split()[-1].lower() == "gdiplus.dll"
        elif inside and re.match(r"\s+[0-9a-f]+\s+\d+\s+\w+$", line):
            imported.append(line.split()[-1])
    stubs = "".join(f"__declspec(dllexport) int {n}(void) {{ return 1; }}\n"
                    for n in imported if n != "GdiplusStartup")
    stubs += ("__declspec(dllexport) int GdiplusStartup(void* t, void* i, void* o)"
              " { return 1; /* GenericError */ }\n")
    with open(os.path.join(folder, "gdiplus.c"), "w") as f:
        f.write(stubs)
    subprocess.run([compiler, "-shared", "-O1", "-o", os.path.join(folder, "gdiplus.dll"),
                    os.path.join(folder, "gdiplus.c")], check=True)
    exe = os.path.join(folder, "duskmoor.exe")
    shutil.copy(config.exe, exe)
    put(os.path.join(folder, "fixture.png"), FIXTURE_PNG)
    env = child_environment()
    env["WINEDLLOVERRIDES"] = env.get("WINEDLLOVERRIDES", "mscoree,mshtml=") + ";gdiplus=n"
    run = subprocess.run(windows_command(config, exe, "fixture.png", "-128", "out.bmp"), cwd=folder,
                         env=env, stdin=subprocess.DEVNULL, capture_output=True, timeout=120)
    problems = []
    if (run.returncode, run.stdout, run.stderr) != (
            2, b"", b"Cannot start: GDI+ could not be started\r\n"):
        problems.append(f"without GDI+: status {run.returncode}, output {run.stdout!r}, "
                        f"error {run.stderr!r}")
    if os.path.exists(os.path.join(folder, "out.bmp")):
        problems.append("without GDI+: a target was written")
    return problems


def main():
    config = table_config(__doc__.splitlines()[0], jobs=True)
    if config is None:
        return 2
    runs = [(case, mode) for case in CASES for mode in ("pty", "file")]
    runs += [(case, "pipe") for case in CASES if case[0] in PIPE_CASES]
    failures = run_table(config, runs, run_case, config.jobs)
    print(f"{len(runs) - failures} of {len(runs)} runs as expected")
    more = simultaneous_runs(config)
    gdiplus = without_gdiplus(config)
    if gdiplus is None:
        print("no mingw-w64 compiler: the run without GDI+ is not tried")
    for p in more + (gdiplus or []):
        print(f"FAIL {p}")
    return 1 if failures or more or gdiplus else 0


if __name__ == "__main__":
    sys.exit(main())
