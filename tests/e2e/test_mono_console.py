#!/usr/bin/env python3
"""Console runs of the real duskmoor.exe with the black-and-white options, against pictures
computed here from the rules themselves.

The reference takes each pixel's Y (the luminance after the blend over the button face, whose
colour is 245,245,245 under Wine) and renders it by the plain rule, Floyd-Steinberg, Atkinson
or the ordered (Bayer) rule, inverted or not, at a given threshold or at the one Otsu's rule
picks; it shares no code with the program. Every result is read back by a reader of its own:
the BMP byte for byte against the file laid out here, PBM and XBM by PIL, a C header by the C
compiler (its bytes compared with the row or page layout computed here), an LVGL image by the
C compiler against LVGL 9's declarations (palette and rows). The pictures cross
the program's 64-row strips (so error is carried from one strip to the next), are one pixel
wide or high, and one holds clear pixels (drawn, not read). An unknown option or a bad value
ends with status 3 and one line on standard error naming it, and writes nothing.

Usage: test_mono_console.py --exe PATH --wine wine --work DIR
"""
import concurrent.futures
import os
import re
import shutil
import struct
import subprocess
import sys
import zlib
from fractions import Fraction

try:
    from PIL import Image
except ImportError:  # Debian's python3-pil belongs to the system's python3
    if sys.executable != "/usr/bin/python3" and os.path.exists("/usr/bin/python3"):
        os.execv("/usr/bin/python3", ["/usr/bin/python3"] + sys.argv)
    raise

from e2e_common import command, parse_args, report

# ---------------------------------------------------------------------------------------------
# The rules.

FACE = (245, 245, 245)


def luma(r, g, b):
    """Y: 0.299f R + 0.587f G + 0.114f B summed exactly (L * 2^27 below), rounded half to
    even."""
    q, rest = divmod(r * 40131100 + g * 78785808 + b * 15300821, 1 << 27)
    if rest > 1 << 26 or (rest == 1 << 26 and q % 2 == 1):
        q += 1
    return q


def seen(pixel):
    """The colour a pixel shows: a clear one (alpha 0) is the button face."""
    r, g, b, a = pixel
    return FACE if a == 0 else (r, g, b)


def toward_zero(a, b):
    return -(-a // b) if a < 0 else a // b


def plain(y, w, h, t):
    return [[y[j][i] >= t for i in range(w)] for j in range(h)]


def diffuse(y, w, h, t, spread):
    carried = [[0] * w for _ in range(h)]
    white = [[False] * w for _ in range(h)]
    for j in range(h):
        for i in range(w):
            v = y[j][i] + carried[j][i]
            white[j][i] = v >= t
            e = v - (255 if white[j][i] else 0)
            for dx, dy, part in spread(e):
                if 0 <= i + dx < w and j + dy < h:
                    carried[j + dy][i + dx] += part
    return white


def floyd_steinberg(e):
    right, below_left, below = (toward_zero(e * k, 16) for k in (7, 3, 5))
    return [(1, 0, right), (-1, 1, below_left), (0, 1, below),
            (1, 1, e - right - below_left - below)]


def atkinson(e):
    part = toward_zero(e, 8)
    return [(dx, dy, part) for dx, dy in ((1, 0), (2, 0), (-1, 1), (0, 1), (1, 1), (0, 2))]


def bayer():
    m = [[0]]
    while len(m) < 8:
        n = len(m)
        m = [[4 * m[j % n][i % n] + [[0, 2], [3, 1]][j // n][i // n] for i in range(2 * n)]
             for j in range(2 * n)]
    return m


BAYER = bayer()


def ordered(y, w, h, t):
    return [[128 * y[j][i] + 255 * (2 * BAYER[j % 8][i % 8] + 1 - 64) >= 128 * t
             for i in range(w)] for j in range(h)]


MODES = {
    "none": plain,
    "floyd-steinberg": lambda y, w, h, t: diffuse(y, w, h, t, floyd_steinberg),
    "atkinson": lambda y, w, h, t: diffuse(y, w, h, t, atkinson),
    "ordered": ordered,
}


def otsu(y):
    values = [v for row in y for v in row]
    best, best_score = 128, None
    for t in range(1, 256):
        low = [v for v in values if v < t]
        high = [v for v in values if v >= t]
        if not low or not high:
            continue
        score = len(low) * len(high) * (Fraction(sum(low), len(low)) -
                                         Fraction(sum(high), len(high))) ** 2
        if best_score is None or score > best_score:
            best, best_score = t, score
    return best


# ---------------------------------------------------------------------------------------------
# The pictures: (r, g, b, alpha) rows.

def lcg(seed):
    while True:
        seed = (seed * 1103515245 + 12345) % (1 << 31)
        yield seed >> 8


def gradient(w, h):
    return [[((i * 255 // max(w - 1, 1)) * 3 + (j * 255 // max(h - 1, 1))) // 4,
             (i * 255 // max(w - 1, 1) + j) % 256, 200 - i % 64, 255] for j in range(h)
            for i in range(w)]


def noise(w, h, seed, clear_every=0):
    r = lcg(seed)
    px = [[next(r) & 255, next(r) & 255, next(r) & 255, 255] for _ in range(w * h)]
    if clear_every:
        for k in range(0, w * h, clear_every):
            px[k][3] = 0
    return px


def edges(w, h):
    def at(i, j):
        if i < w // 3:
            return (30, 30, 30)
        if j < h // 2:
            return (220, 210, 230)
        return (128, 128, 128) if (i + j) % 2 else (127, 129, 126)
    return [list(at(i, j)) + [255] for j in range(h) for i in range(w)]


PICTURES = {
    "gradient": (61, 70, gradient(61, 70)),
    "noise": (37, 67, noise(37, 67, 7)),
    "edges": (45, 66, edges(45, 66)),
    "column": (1, 70, gradient(1, 70)),
    "row": (90, 1, gradient(90, 1)),
    "clear": (23, 70, noise(23, 70, 11, clear_every=5)),
}


def png_bytes(w, h, px):
    """An 8-bit PNG (RGB, or RGBA when some pixel is clear), no filtering, no gamma."""
    alpha = any(p[3] != 255 for p in px)

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    raw = bytearray()
    for j in range(h):
        raw.append(0)
        for p in px[j * w:(j + 1) * w]:
            raw += bytes(p if alpha else p[:3])
    header = struct.pack(">IIBBBBB", w, h, 8, 6 if alpha else 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


# ---------------------------------------------------------------------------------------------
# The files' layouts and readers.

def bmp_bytes(w, h, white):
    """The one-bit BMP: palette black then white, bottom row first, rows padded to 4 bytes."""
    stride = (w + 31) // 32 * 4
    rows = bytearray()
    for j in reversed(range(h)):
        row = bytearray(stride)
        for i in range(w):
            if white[j][i]:
                row[i // 8] |= 0x80 >> (i % 8)
        rows += row
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 1, 0, len(rows), 0, 0, 0, 0)
    colours = bytes((0, 0, 0, 0, 255, 255, 255, 0))
    return (b"BM" + struct.pack("<IHHI", 1090 + len(rows), 0, 0, 1090) + info + colours +
            bytes(1076 - len(info) - len(colours)) + bytes(rows))


def row_bytes(w, h, white):
    return bytes(sum(0x80 >> k for k in range(8) if x0 + k < w and white[j][x0 + k])
                 for j in range(h) for x0 in range(0, w, 8))


def page_bytes(w, h, white):
    return bytes(sum(1 << k for k in range(8) if p + k < h and white[p + k][i])
                 for p in range(0, h, 8) for i in range(w))


def read_by_pil(path, value_of_white):
    im = Image.open(path)
    w, h = im.size
    im = im.convert("L")
    return [[im.getpixel((i, j)) == value_of_white for i in range(w)] for j in range(h)]


def identifier(stem):
    # The stems here are ASCII letters, digits and single "_" from a letter: kept as they are.
    assert re.fullmatch(r"[A-Za-z]+(_[A-Za-z0-9]+)*", stem), stem
    return stem


LVGL9 = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "formats", "lvgl9")


def dump(path, main, flags, sources=()):
    """Compiles main (a program printing "W H", a line feed and the bytes as hexadecimal text)
    beside the file at path and runs it: ("W H", the bytes). Hexadecimal, since a C runtime's
    text mode (Windows') would change binary bytes."""
    program, exe = path + ".main.c", path + ".dump.exe"
    with open(program, "w") as f:
        f.write(main)
    compiler = shutil.which("cc") or "gcc"
    subprocess.run([compiler, *flags, "-pedantic-errors", "-Wall", "-Werror", "-o", exe, program,
                    *sources], check=True, cwd=os.path.dirname(path))
    out = subprocess.run([exe], check=True, capture_output=True, text=True).stdout
    size, data = out.split("\n", 1)
    return size.strip(), bytes.fromhex(data.strip())


def header_bytes(path):
    """The C header compiled: (its comment's line, "W H", its array's bytes)."""
    ident = identifier(os.path.splitext(os.path.basename(path))[0])
    size, data = dump(path, f'#include "{os.path.basename(path)}"\n#include <stdio.h>\n'
                      f'int main(void) {{\n  unsigned long i;\n'
                      f'  printf("%d %d\\n", {ident}_WIDTH, {ident}_HEIGHT);\n'
                      f'  for (i = 0; i < sizeof {ident}; ++i) printf("%02x", {ident}[i]);\n'
                      f"  return 0;\n}}\n",
                      ["-std=c89"])
    with open(path, "rb") as f:
        first = next(line for line in f if line.startswith(b"/*"))
    return first, size, data


def lvgl_bytes(path):
    """The LVGL 9 image compiled as C99 against LVGL's declarations: ("W H", its data)."""
    ident = identifier(os.path.splitext(os.path.basename(path))[0])
    return dump(path, f'#include "lvgl/lvgl.h"\n#include <stdio.h>\nLV_IMAGE_DECLARE({ident});\n'
                f'int main(void) {{\n  unsigned long i;\n'
                f'  printf("%d %d\\n", (int){ident}.header.w, (int){ident}.header.h);\n'
                f'  for (i = 0; i < {ident}.data_size; ++i) printf("%02x", {ident}.data[i]);\n'
                f"  return 0;\n}}\n",
                ["-std=c99", "-isystem", LVGL9], [path])


# ---------------------------------------------------------------------------------------------
# The runs.

def run(args, folder, *arguments):
    env = dict(os.environ)
    env.setdefault("WINEDEBUG", "-all")
    done = subprocess.run(command(args, *arguments), cwd=folder, env=env,
                          stdin=subprocess.DEVNULL, capture_output=True, timeout=120)
    return done.returncode, done.stdout, done.stderr


# Formats in turn, so that each mode is written in each of them somewhere in the table.
FORMATS = [".bmp", ".pbm", ".xbm", ".h", ".h pages", ".c"]


def conversion_cases():
    cases = []
    for picture in PICTURES:
        for mode in MODES:
            for threshold, invert in (("128", False), ("77", True), ("auto", False)):
                cases.append((picture, mode, threshold, invert,
                              FORMATS[len(cases) % len(FORMATS)]))
    return cases


def check_conversion(args, case):
    picture, mode, threshold, invert, form = case
    w, h, px = PICTURES[picture]
    name = f"{picture}_{mode.replace('-', '_')}_{threshold}{'_inv' if invert else ''}"
    folder = args.work / name
    folder.mkdir()
    (folder / "in.png").write_bytes(png_bytes(w, h, px))
    extension, _, layout = form.partition(" ")
    target = name + extension
    y = [[luma(*seen(px[j * w + i])) for i in range(w)] for j in range(h)]
    t = otsu(y) if threshold == "auto" else int(threshold)
    options = [f"--dither={mode}"] + (["--invert"] if invert else [])
    options += ["--auto"] if threshold == "auto" else []
    options += [f"--layout={layout}"] if layout else []
    status, out, err = run(args, folder, "in.png", "-" + ("128" if threshold == "auto" else
                                                          threshold), target, *options)
    problems = []
    expected_text = f"Successfully created {target} with threshold {t}".encode()
    if (status, out, err) != (0, expected_text, b""):
        return [f"{name}{form}: status {status}, text {out!r}, error {err!r}"]
    white = MODES[mode](y, w, h, t)
    if invert:
        white = [[not v for v in row] for row in white]
    path = str(folder / target)
    if extension == ".bmp":
        if (folder / target).read_bytes() != bmp_bytes(w, h, white):
            problems.append(f"{target}: not the BMP of the rule")
    elif extension in (".pbm", ".xbm"):
        with open(path, "rb") as f:
            if extension == ".pbm" and not f.read().startswith(f"P4\n{w} {h}\n".encode()):
                problems.append(f"{target}: not a binary PBM of {w} x {h}")
        # PIL reads a PBM's white as 255 and a set XBM bit (black) as 255.
        if read_by_pil(path, 255 if extension == ".pbm" else 0) != white:
            problems.append(f"{target}: PIL reads other pixels than the rule's")
    elif extension == ".c":
        # The palette, black then white, then the rows with a set bit white.
        size, data = lvgl_bytes(path)
        expected = bytes([0, 0, 0, 255, 255, 255, 255, 255]) + row_bytes(w, h, white)
        if size != f"{w} {h}" or data != expected:
            problems.append(f"{target}: compiled to {size} and {data.hex()}, "
                            f"expected {expected.hex()}")
    else:
        first, size, data = header_bytes(path)
        expected = (page_bytes if layout == "pages" else row_bytes)(w, h, white)
        if size != f"{w} {h}" or data != expected:
            problems.append(f"{target}: compiled to {size} and {data.hex()}, "
                            f"expected {expected.hex()}")
        told = f"auto ({t})" if threshold == "auto" else str(t)
        note = (f"/* in.png, {w} x {h}, dithering {mode}, threshold {told}"
                f"{', inverted' if invert else ''}, layout {layout or 'rows'} */\n").encode()
        if first != note:
            problems.append(f"{target}: comment {first!r}, expected {note!r}")
    left = sorted(p.name for p in folder.iterdir() if not p.name.startswith(target + "."))
    if left != sorted(["in.png", target]):
        problems.append(f"{name}: files {left}")
    return problems


BAD_OPTIONS = [
    ("--dither=floyd", 'Bad value in option "--dither=floyd"'),
    ("--dither", 'Bad value in option "--dither"'),
    ("--invert=yes", 'Bad value in option "--invert=yes"'),
    ("--auto=1", 'Bad value in option "--auto=1"'),
    ("--layout=columns", 'Bad value in option "--layout=columns"'),
    ("--colour", 'Unknown option "--colour"'),
]


def check_bad_option(args, case):
    option, named = case
    folder = args.work / ("bad" + re.sub(r"[^a-z]", "_", option))
    folder.mkdir()
    w, h, px = PICTURES["noise"]
    (folder / "in.png").write_bytes(png_bytes(w, h, px))
    problems = []
    for arguments in (["in.png", "-128", "out.pbm", "--invert", option],
                      ["in.png", "-128", option, "out.bmp"], ["in.png", "-128", option]):
        status, out, err = run(args, folder, *arguments)
        lines = err.split(b"\r\n")
        if status != 3 or out or len(lines) != 2 or lines[1] or \
                not lines[0].decode().startswith(named):
            problems.append(f"{arguments}: status {status}, text {out!r}, error {err!r}")
        if sorted(p.name for p in folder.iterdir()) != ["in.png"]:
            problems.append(f"{arguments}: wrote {sorted(p.name for p in folder.iterdir())}")
    return problems


def check_plain_grammar(args):
    """in.png -128 out.bmp, and the same with --dither=none: the plain rule's BMP."""
    problems = []
    w, h, px = PICTURES["gradient"]
    folder = args.work / "plain"
    folder.mkdir()
    (folder / "in.png").write_bytes(png_bytes(w, h, px))
    y = [[luma(*seen(px[j * w + i])) for i in range(w)] for j in range(h)]
    for options in ([], ["--dither=none"], ["--layout=pages"]):
        status, out, err = run(args, folder, "in.png", "-128", "out.bmp", *options)
        if (status, out, err) != (0, b"Successfully created out.bmp with threshold 128", b""):
            problems.append(f"{options}: status {status}, text {out!r}, error {err!r}")
        if (folder / "out.bmp").read_bytes() != bmp_bytes(w, h, plain(y, w, h, 128)):
            problems.append(f"{options}: not the plain rule's BMP")
    return problems


def check_trailing_dots(args):
    """Windows drops the dots and blanks that end a name: "x.h." is the file x.h, written as the
    C header that name asks for, and the outcome line names it as typed."""
    problems = []
    w, h, px = PICTURES["gradient"]
    y = [[luma(*seen(px[j * w + i])) for i in range(w)] for j in range(h)]
    white = plain(y, w, h, 128)
    for typed, written in (("x.h.", "x.h"), ("y.pbm . .", "y.pbm"), ("z.xbm..", "z.xbm"),
                           ("b.bmp.", "b.bmp")):
        folder = args.work / ("dots_" + written.replace(".", "_"))
        folder.mkdir()
        (folder / "in.png").write_bytes(png_bytes(w, h, px))
        status, out, err = run(args, folder, "in.png", "-128", typed)
        expected_text = f"Successfully created {typed} with threshold 128".encode()
        if (status, out, err) != (0, expected_text, b""):
            problems.append(f"{typed!r}: status {status}, text {out!r}, error {err!r}")
        left = sorted(p.name for p in folder.iterdir())
        if left != sorted(["in.png", written]):
            problems.append(f"{typed!r}: files {left}, expected in.png and {written}")
            continue
        path = str(folder / written)
        if written.endswith(".h"):
            first, size, data = header_bytes(path)
            if size != f"{w} {h}" or data != row_bytes(w, h, white):
                problems.append(f"{typed!r}: not the C header of the plain rule")
        elif written.endswith(".bmp"):
            if (folder / written).read_bytes() != bmp_bytes(w, h, white):
                problems.append(f"{typed!r}: not the BMP of the plain rule")
        elif read_by_pil(path, 255 if written.endswith(".pbm") else 0) != white:
            problems.append(f"{typed!r}: PIL reads other pixels than the rule's")
    return problems


def main():
    args = parse_args()
    failures = check_plain_grammar(args) + check_trailing_dots(args)
    cases = conversion_cases()
    with concurrent.futures.ThreadPoolExecutor(max_workers=6) as pool:
        for problems in pool.map(lambda c: check_conversion(args, c), cases):
            failures += problems
        for problems in pool.map(lambda c: check_bad_option(args, c), BAD_OPTIONS):
            failures += problems
    print(f"{len(cases)} conversions and {len(BAD_OPTIONS)} bad options checked")
    return report(failures)


if __name__ == "__main__":
    sys.exit(main())
