#!/usr/bin/env python3
"""Console runs of the real duskmoor.exe over the word orders of its command line, the values
of its options, and the outcome line that gives the size written.

The picture is grey (R = G = B = v, whose luminance is v exactly), so the files expected are
laid out here from the plain rule itself: a pixel is white when v reaches the threshold. The
automatic threshold is Otsu's, computed here. After the picture every word beginning with "--"
is an option; of the other words the first is the threshold when it begins with "-" or a digit
and the next the target, else with --auto the first is the target. A line the rule refuses, or
a bad value of any option, ends with status 3 and one line on standard error, and nothing is
written.

Usage: test_console_options.py --exe PATH --wine wine --work DIR
"""
import concurrent.futures
import os
import re
import struct
import subprocess
import sys
import zlib
from fractions import Fraction

from e2e_common import parse_args, report

W, H = 29, 11
GREYS = [[(i * 37 + j * j * 11 + (i * j) % 7) % 256 for i in range(W)] for j in range(H)]
MISSING = "Missing threshold: write it as -N after the picture"


def png_bytes(greys):
    """An 8-bit grey PNG, no filtering, no gamma."""
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    h, w = len(greys), len(greys[0])
    raw = b"".join(b"\0" + bytes(row) for row in greys)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 0, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def otsu(greys):
    """The t in 1..255 maximising n0 n1 (mu0 - mu1)^2 (class 0 below t), the smallest on a
    tie, 128 when no t splits the picture."""
    values = [v for row in greys for v in row]
    best, best_score = 128, None
    for t in range(1, 256):
        low = [v for v in values if v < t]
        high = [v for v in values if v >= t]
        if low and high:
            score = len(low) * len(high) * (Fraction(sum(low), len(low)) -
                                             Fraction(sum(high), len(high))) ** 2
            if best_score is None or score > best_score:
                best, best_score = t, score
    return best


def white(t, invert=False):
    return [[(v >= t) != invert for v in row] for row in GREYS]


def bmp_bytes(rows):
    """The one-bit BMP: palette black then white, bottom row first, rows padded to 4 bytes."""
    h, w = len(rows), len(rows[0])
    stride = (w + 31) // 32 * 4
    data = bytearray()
    for row in reversed(rows):
        line = bytearray(stride)
        for i, lit in enumerate(row):
            if lit:
                line[i // 8] |= 0x80 >> (i % 8)
        data += line
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 1, 0, len(data), 0, 0, 0, 0)
    colours = bytes((0, 0, 0, 0, 255, 255, 255, 0))
    return (b"BM" + struct.pack("<IHHI", 1090 + len(data), 0, 0, 1090) + info + colours +
            bytes(1076 - len(info) - len(colours)) + bytes(data))


def header_array(text):
    """The bytes of a C header's one array, as the compiler would read its initialiser."""
    body = text[text.index("= {") + 3:]
    return bytes(int(x, 16) for x in re.findall(r"0x([0-9A-Fa-f]{2})", body[:body.index("}")]))


def row_bytes(rows):
    return bytes(sum(0x80 >> k for k in range(8) if x0 + k < len(row) and row[x0 + k])
                 for row in rows for x0 in range(0, len(row), 8))


def bmp_size(data):
    width, height = struct.unpack("<ii", data[18:26])
    return width, abs(height)


def run(args, folder, *arguments):
    env = dict(os.environ)
    env.setdefault("WINEDEBUG", "-all")
    done = subprocess.run([args.wine, args.exe, *arguments], cwd=folder, env=env,
                          stdin=subprocess.DEVNULL, capture_output=True, timeout=120)
    return done.returncode, done.stdout, done.stderr


def fresh(args, name):
    folder = args.work / re.sub(r"[^A-Za-z0-9]+", "_", name).strip("_")
    folder.mkdir()
    (folder / "in.png").write_bytes(png_bytes(GREYS))
    return folder


def files_in(folder):
    return sorted(p.name for p in folder.iterdir())


AUTO = otsu(GREYS)

# (arguments, the target written, its threshold, inverted)
WRITTEN = [
    (["in.png", "-100", "out.bmp"], "out.bmp", 100, False),
    (["in.png", "100", "out.bmp", "--invert"], "out.bmp", 100, True),
    (["in.png", "--invert", "-100", "out.bmp"], "out.bmp", 100, True),
    (["in.png", "-100", "--invert", "out.bmp", "extra.bmp", "-7"], "out.bmp", 100, True),
    (["in.png", "-100"], "in_1bpp.bmp", 100, False),
    (["in.png", "--auto"], "in_1bpp.bmp", AUTO, False),
    (["in.png", "--auto", "auto.bmp"], "auto.bmp", AUTO, False),
    (["in.png", "auto.bmp", "--auto"], "auto.bmp", AUTO, False),
    (["in.png", "--auto", "-100", "auto.bmp"], "auto.bmp", AUTO, False),
    # The first word after the picture is the target with --auto, and later words are ignored.
    (["in.png", "abc", "-128", "--auto"], "abc", AUTO, False),
    # The two traps: once an all-white logo.h at threshold 0, and once no logo.h at all.
    (["in.png", "--auto", "logo.h"], "logo.h", AUTO, False),
    (["in.png", "logo.h", "--auto"], "logo.h", AUTO, False),
]


def check_written(args, case):
    arguments, target, t, invert = case
    folder = fresh(args, " ".join(arguments))
    status, out, err = run(args, folder, *arguments)
    expected = f"Successfully created {target} with threshold {t}".encode()
    if (status, out, err) != (0, expected, b""):
        return [f"{arguments}: status {status}, text {out!r}, error {err!r}"]
    problems = []
    data = (folder / target).read_bytes()
    if target.endswith(".h"):
        if header_array(data.decode()) != row_bytes(white(t, invert)):
            problems.append(f"{arguments}: {target} holds other bytes than the rule's at {t}")
    elif data != bmp_bytes(white(t, invert)):
        problems.append(f"{arguments}: {target} is not the rule's BMP at {t}")
    if files_in(folder) != sorted(["in.png", target]):
        problems.append(f"{arguments}: files {files_in(folder)}")
    return problems


# (arguments, the line on standard error, or its beginning when it ends with "...")
REFUSED = [
    (["in.png", "abc", "-128"], MISSING),
    (["in.png", "out.bmp", "-128"], MISSING),
    (["in.png", "--invert", "out.bmp"], MISSING),
    (["in.png", "--invert"], MISSING),
    (["in.png", "-128", "--fit=cover"], 'Option "--fit=cover" needs --size'),
    (["in.png", "-128", "out.h", "--format=h"], 'Option "--format=h" needs --out'),
    (["in.png", "-128", "out.bmp", "--out=gen"],
     'Option "--out=gen" takes no target, but "out.bmp" was given'),
    (["in.png", "-128", "--lvgl=8", "--colour"], 'Unknown option "--colour"'),
    # The line stays one whatever the words it names hold.
    (["in.png", "-128", "out\rb.bmp", "--out=gen"],
     'Option "--out=gen" takes no target, but "out?b.bmp" was given'),
    (["in.png", "-128", "--dither=a\rb"], 'Bad value in option "--dither=a?b": takes ...'),
] + [(["in.png", "-128", "out.bmp", option], f'Bad value in option "{option}": takes ...')
     for option in ("--background=#12345g", "--background=grey", "--rotate=45", "--flip=up",
                    "--size=0x64", "--size=32768x", "--size=16384x8193", "--size=64",
                    "--fit=fill", "--brightness=256", "--contrast=-101", "--gamma=0.09",
                    "--gamma=1.234", "--out=", "--format=png", "--lvgl=7", "--layout=columns",
                    "--dither=floyd", "--invert=yes")]


def check_refused(args, case):
    arguments, line = case
    folder = fresh(args, "refused " + " ".join(arguments))
    status, out, err = run(args, folder, *arguments)
    text = err.decode(errors="replace")
    told = text.startswith(line[:-3]) if line.endswith("...") else text == line + "\r\n"
    problems = []
    if status != 3 or out or not told or text.count("\r\n") != 1 or not text.endswith("\r\n"):
        problems.append(f"{arguments}: status {status}, text {out!r}, error {err!r}")
    if files_in(folder) != ["in.png"]:
        problems.append(f"{arguments}: wrote {files_in(folder)}")
    return problems


def check_folder_run(args):
    """Several pictures into a folder: the words before the first "-" are the sources, each
    written there in the format asked for, one line each."""
    folder = fresh(args, "folder run")
    (folder / "b.png").write_bytes(png_bytes(GREYS))
    status, out, err = run(args, folder, "in.png", "b.png", "-128", "--out=gen", "--format=h")
    expected = b"".join(f"Successfully created gen\\{stem}.h with threshold 128\r\n".encode()
                        for stem in ("in", "b"))
    if (status, out, err) != (0, expected, b"") or files_in(folder / "gen") != ["b.h", "in.h"]:
        return [f"--out: status {status}, text {out!r}, error {err!r}"]
    return [f"--out: gen\\{name} is not the rule's header" for name in ("in.h", "b.h")
            if header_array((folder / "gen" / name).read_text()) != row_bytes(white(128))]


def check_size_line(args):
    """With --size or a quarter turn the outcome line gives the size written."""
    problems = []
    for options, size in ((["--size=7x5"], (7, 5)), (["--size=x22"], (58, 22)),
                          (["--rotate=90"], (H, W)), (["--rotate=270", "--flip=both"], (H, W))):
        folder = fresh(args, "size " + " ".join(options))
        status, out, err = run(args, folder, "in.png", "-128", "out.bmp", *options)
        written = bmp_size((folder / "out.bmp").read_bytes()) if status == 0 else None
        expected = f"Successfully created out.bmp ({size[0]}x{size[1]}) with threshold 128"
        if (status, out, err, written) != (0, expected.encode(), b"", size):
            problems.append(f"{options}: status {status}, text {out!r}, error {err!r}, "
                            f"written {written}")
    # Without them, the line is today's, whatever else is chosen.
    folder = fresh(args, "size none")
    status, out, err = run(args, folder, "in.png", "-128", "out.bmp", "--rotate=180",
                           "--flip=horizontal")
    if (status, out) != (0, b"Successfully created out.bmp with threshold 128"):
        problems.append(f"--rotate=180: status {status}, text {out!r}, error {err!r}")
    return problems


def main():
    args = parse_args()
    failures = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=6) as pool:
        for problems in pool.map(lambda c: check_written(args, c), WRITTEN):
            failures += problems
        for problems in pool.map(lambda c: check_refused(args, c), REFUSED):
            failures += problems
    failures += check_folder_run(args)
    failures += check_size_line(args)
    print(f"{len(WRITTEN)} word orders written, {len(REFUSED)} refused; automatic threshold {AUTO}")
    return report(failures)


if __name__ == "__main__":
    sys.exit(main())
