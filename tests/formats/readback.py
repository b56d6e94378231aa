"""Reads back the files of format_writer with readers of their own, and compiles the headers
and LVGL images as the toolchains of their users do.

- PIL reads the XBM and PBM files.
- Each header is compiled as C89 and as C++11 with every warning an error, and its bytes are
  dumped; each LVGL image is compiled as C99 against declarations of LVGL 8.3 and 9.2 and its
  descriptor dumped.
- The consumers' own ways of reading are written here, apart from the encoder: the row-major,
  MSB-first drawBitmap of the common Arduino graphics library (and its inverted use), drawXBM
  and drawXBMP (LSB first), the page-addressed RAM of SSD1306 and SH1106 OLED controllers (in
  both bit orders), a thermal printer's GS v 0 raster, LVGL 8 and 9, and an e-paper frame
  buffer (row-major, MSB first, 1 = white). Each must show the picture of the case's plain
  pixel text, as the README's table "Which output for which library" says.
- The AVR compiler must place the arrays in flash; several headers with names no compiler
  took before go into one C and one C++ program; one header goes into two .c files linked
  together; a file that includes a header and uses nothing of it compiles cleanly.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
STEMS = ["tiny", "3d-logo", "splash screen", "int", "column"]
# The names each stem must give, as the README describes them.
IDENTIFIERS = {"tiny": "tiny", "3d-logo": "img_3d_u2d_logo", "splash screen": "splash_u20_screen",
               "int": "img_int", "column": "column"}
# XBM files keep the names they always had.
XBM_IDENTIFIERS = {"tiny": "tiny", "3d-logo": "_3d_logo", "splash screen": "splash_screen",
                   "int": "_int", "column": "column"}
# Files whose stems gave reserved names ("_", "_int") before, each with its name now.
NAMED = {"main": "img_main", "\u00e9": "img_ue9_", "\u00fc": "img_ufc_",
         "\u56fe\u6807": "img_u56fe_u6807_", "int": "img_int"}
FOLDERS = ["plain", "invert", "rows", "rows-lsb", "pages", "pages-msb", "lvgl9", "lvgl8",
           "names", "set", "set8"]
C89 = ["-std=c89", "-pedantic-errors", "-Wall", "-Wextra", "-Werror"]
CXX11 = ["-std=c++11", "-pedantic-errors", "-Wall", "-Werror"]
# The LVGL declarations are a system header here, as LVGL is in a user's build.
C99 = ["-std=c99", "-pedantic-errors", "-Wall", "-Wextra", "-Werror"]


def read_truth(path):
    with open(path) as f:
        lines = f.read().split("\n")
    w, h = map(int, lines[0].split())
    rows = [[c == "1" for c in line] for line in lines[1:1 + h]]
    assert all(len(r) == w for r in rows), path
    return w, h, rows  # True = white


def run(cmd, **kw):
    done = subprocess.run(cmd, capture_output=True, **kw)
    if done.returncode != 0:
        sys.stderr.write(f"failed: {' '.join(cmd)}\n{done.stdout.decode(errors='replace')}"
                         f"{done.stderr.decode(errors='replace')}\n")
        raise SystemExit(1)
    return done.stdout


# --- The consumers' readers. Each returns rows of True (white / lit) and False. ---

def draw_bitmap(data, w, h, colour, background):
    """drawBitmap(x, y, bitmap, w, h, colour) over a screen filled with background: a set bit,
    MSB leftmost, row after row of (w + 7) / 8 bytes, draws colour."""
    screen = [[background] * w for _ in range(h)]
    byte_width = (w + 7) // 8
    for j in range(h):
        for i in range(w):
            if data[j * byte_width + i // 8] & (128 >> (i & 7)):
                screen[j][i] = colour
    return screen


def draw_xbm(data, w, h, colour, background):
    """drawXBM / drawXBMP: the same rows with the least significant bit leftmost."""
    screen = [[background] * w for _ in range(h)]
    byte_width = (w + 7) // 8
    for j in range(h):
        for i in range(w):
            if (data[j * byte_width + i // 8] >> (i & 7)) & 1:
                screen[j][i] = colour
    return screen


def oled_pages(data, w, h, msb_on_top, columns, offset):
    """Page-addressed display RAM: the bytes sent page by page from the first column, each byte
    8 rows of one column, lit where set. SSD1306: 128 columns from 0; SH1106: 132 columns of
    RAM whose visible ones start at 2."""
    pages = (h + 7) // 8
    ram = [[0] * columns for _ in range(pages)]
    at = 0
    for page in range(pages):
        for x in range(w):
            ram[page][offset + x] = data[at]
            at += 1
    assert at == len(data)
    lit = [[False] * w for _ in range(h)]
    for y in range(h):
        for x in range(w):
            bit = 7 - y % 8 if msb_on_top else y % 8
            lit[y][x] = bool((ram[y // 8][offset + x] >> bit) & 1)
    return lit


def gs_v_0(command):
    """A thermal printer's GS v 0 m xL xH yL yH d1...dk: xL + 256 xH bytes a row, MSB leftmost,
    a set bit a printed (black) dot. Returns True where the paper stays white."""
    assert command[:3] == b"\x1dv0", command[:3]
    xbytes = command[4] + 256 * command[5]
    rows = command[6] + 256 * command[7]
    raster = command[8:]
    assert len(raster) == xbytes * rows
    return [[not (raster[y * xbytes + x // 8] & (128 >> (x % 8))) for x in range(8 * xbytes)]
            for y in range(rows)]


def lvgl_i1(descriptor, data):
    """LVGL's indexed 1-bit image: a palette of two 4-byte colours (B, G, R, A), then rows of
    (w + 7) / 8 bytes, the most significant bit leftmost, each bit a palette index."""
    w, h = descriptor["w"], descriptor["h"]
    stride = (w + 7) // 8
    assert descriptor["data_size"] == len(data) == 8 + stride * h, descriptor
    palette = [tuple(data[0:4]), tuple(data[4:8])]
    out = []
    for y in range(h):
        row = []
        for x in range(w):
            b, g, r, a = palette[(data[8 + y * stride + x // 8] >> (7 - x % 8)) & 1]
            assert a == 0xFF and b == g == r and r in (0, 0xFF), palette
            row.append(r == 0xFF)
        out.append(row)
    return out


def epaper_buffer(data, w, h):
    """An e-paper frame buffer: row-major, MSB leftmost, a set bit a white pixel."""
    return draw_bitmap(data, w, h, True, False)


# --- Compiling. ---

def dump_header(cc, header, ident, work, std_flags):
    """Compiles a program that prints the header's size and bytes, returns (w, h, bytes)."""
    ext = "cpp" if "++" in os.path.basename(cc) else "c"
    program = os.path.join(work, f"dump.{ext}")
    exe = os.path.join(work, "dump")
    with open(program, "w") as f:
        f.write(f'#include "{os.path.abspath(header)}"\n#include <stdio.h>\n'
                f'int main(void) {{\n  printf("%d %d\\n", {ident}_WIDTH, {ident}_HEIGHT);\n'
                f'  fwrite({ident}, 1, sizeof {ident}, stdout);\n  return 0;\n}}\n')
    run([cc] + std_flags + ["-o", exe, program])
    first, data = run([exe]).split(b"\n", 1)
    w, h = map(int, first.split())
    return w, h, data


def dump_xbm(cc, path, ident, work):
    program = os.path.join(work, "xbm.c")
    exe = os.path.join(work, "xbm")
    with open(program, "w") as f:
        f.write(f'#include "{os.path.abspath(path)}"\n#include <stdio.h>\n'
                f'int main(void) {{\n  printf("%d %d\\n", {ident}_width, {ident}_height);\n'
                f'  fwrite({ident}_bits, 1, sizeof {ident}_bits, stdout);\n  return 0;\n}}\n')
    run([cc, "-std=c89", "-Wall", "-Werror", "-o", exe, program])
    first, data = run([exe]).split(b"\n", 1)
    w, h = map(int, first.split())
    return w, h, data


def lvgl_flags(version, simple):
    root = os.path.join(HERE, f"lvgl{version}")
    if simple:  # "lvgl.h" straight from the include path
        return ["-DLV_LVGL_H_INCLUDE_SIMPLE", "-isystem", os.path.join(root, "lvgl")]
    return ["-isystem", root]


def dump_lvgl(cc, sources, names, version, work, simple=False):
    """Compiles the image sources with a program that prints each descriptor's fields and
    data; returns {name: (descriptor, data)}."""
    program = os.path.join(work, "lvgl_dump.c")
    exe = os.path.join(work, "lvgl_dump")
    dsc = "lv_image_dsc_t" if version == 9 else "lv_img_dsc_t"
    declare = "LV_IMAGE_DECLARE" if version == 9 else "LV_IMG_DECLARE"
    cf = "LV_COLOR_FORMAT_I1" if version == 9 else "LV_IMG_CF_INDEXED_1BIT"
    text = '#include "lvgl/lvgl.h"\n#include <stdio.h>\n'
    # LVGL 8's declaration ends with its own ";".
    text += "".join(f"{declare}({n}){';' if version == 9 else ''}\n" for n in names)
    text += f"static void show(const {dsc} *d) {{\n"
    text += '  printf("%u %u %u %u\\n", (unsigned)d->header.w, (unsigned)d->header.h,'
    text += f" (unsigned)(d->header.cf == {cf}), (unsigned)d->data_size);\n"
    if version == 9:
        text += ('  if (d->header.magic != LV_IMAGE_HEADER_MAGIC || d->header.stride != '
                 '(d->header.w + 7) / 8) printf("bad header\\n");\n')
    text += "  fwrite(d->data, 1, d->data_size, stdout);\n}\nint main(void) {\n"
    text += "".join(f"  show(&{n});\n" for n in names)
    text += "  return 0;\n}\n"
    with open(program, "w") as f:
        f.write(text)
    run([cc] + C99 + lvgl_flags(version, False) + ["-o", exe, program] + sources)
    if simple:  # the other include form of the same sources compiles too
        run([cc] + C99 + lvgl_flags(version, True) + ["-c", "-o", os.devnull] + sources[:1])
    out = run([exe])
    found = {}
    for n in names:
        line, out = out.split(b"\n", 1)
        w, h, cf_ok, size = map(int, line.split())
        assert cf_ok == 1, f"{n}: colour format"
        found[n] = ({"w": w, "h": h, "data_size": size}, out[:size])
        out = out[size:]
    assert out == b"", out[:40]
    return found


def check(name, got, want):
    if got != want:
        for y, (a, b) in enumerate(zip(got, want)):
            if a != b:
                raise SystemExit(f"{name}: row {y} reads {a}, expected {b}")
        raise SystemExit(f"{name}: {len(got)} rows, expected {len(want)}")


def negative(rows):
    return [[not v for v in row] for row in rows]


def check_picture(path, w, h, white, value_of_white):
    im = Image.open(path)
    assert im.size == (w, h), f"{path}: size {im.size}, expected {(w, h)}"
    im = im.convert("L")
    got = [[im.getpixel((x, y)) == value_of_white for x in range(w)] for y in range(h)]
    check(path, got, white)


def check_avr(avr, header, ident, work, arrays):
    """The header builds for an ATmega328P, and every array lands in flash: nothing in .data."""
    program = os.path.join(work, "avr.c")
    elf = os.path.join(work, "avr.elf")
    reads = "".join(f"  for (i = 0; i < sizeof {a}; ++i) sink += pgm_read_byte((const char *)"
                    f"{a} + i);\n" for a in arrays)
    with open(program, "w") as f:
        f.write(f'#include "{os.path.abspath(header)}"\nvolatile unsigned char sink;\n'
                f"int main(void) {{\n  unsigned i;\n{reads}  return 0;\n}}\n")
    run([avr, "-mmcu=atmega328p", "-Os", "-Wall", "-Werror", "-o", elf, program])
    symbols = run([avr.replace("gcc", "objdump"), "-t", elf]).decode()
    for a in arrays:
        line = next((s for s in symbols.splitlines() if s.split()[-1:] == [a]), None)
        assert line and " .text" in line, f"{header}: {a} is not in flash: {line}"
    sections = run([avr.replace("gcc", "size"), "-A", elf]).decode()
    data = re.search(r"^\.data\s+(\d+)", sections, re.M)
    assert data is None or int(data.group(1)) == 0, f"{header}: .data {data.group(1)}"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--writer", required=True)
    ap.add_argument("--work", required=True)
    ap.add_argument("--cc", default="gcc")
    ap.add_argument("--cxx", default="g++")
    ap.add_argument("--avr", default="avr-gcc")
    args = ap.parse_args()
    shutil.rmtree(args.work, ignore_errors=True)
    for folder in FOLDERS:
        os.makedirs(os.path.join(args.work, folder))
    run([args.writer, args.work])
    work = args.work
    path = lambda folder, stem, ext: os.path.join(work, folder, stem + ext)  # noqa: E731

    truths = {}
    lvgl = {9: dump_lvgl(args.cc, [path("lvgl9", s, ".c") for s in STEMS],
                         [IDENTIFIERS[s] for s in STEMS], 9, work, simple=True),
            8: dump_lvgl(args.cc, [path("lvgl8", s, ".c") for s in STEMS],
                         [IDENTIFIERS[s] for s in STEMS], 8, work, simple=True)}
    inverted_lvgl = dump_lvgl(args.cc, [path("invert", s, ".c") for s in STEMS],
                              [IDENTIFIERS[s] for s in STEMS], 9, work)
    for stem in STEMS:
        ident = IDENTIFIERS[stem]
        w, h, white = read_truth(os.path.join(work, stem + ".truth"))
        truths[stem] = (w, h, white)
        # PIL takes a set XBM bit as 255; the set bits are the black pixels.
        check_picture(path("plain", stem, ".xbm"), w, h, white, value_of_white=0)
        check_picture(path("plain", stem, ".pbm"), w, h, white, value_of_white=255)

        headers = {}
        for layout in ["rows", "rows-lsb", "pages", "pages-msb", "invert"]:
            header = path(layout, stem, ".h")
            got = dump_header(args.cc, header, ident, work, C89)
            assert got == dump_header(args.cxx, header, ident, work, CXX11), header
            assert got[:2] == (w, h), f"{header}: size {got[:2]}"
            headers[layout] = got[2]
        rows, inverted = headers["rows"], headers["invert"]

        check(f"{stem}: drawBitmap in white", draw_bitmap(rows, w, h, True, False), white)
        check(f"{stem}: drawBitmap in black (inverted)", draw_bitmap(inverted, w, h, False, True),
              white)
        xw, xh, xbm = dump_xbm(args.cc, path("invert", stem, ".xbm"), XBM_IDENTIFIERS[stem],
                               work)
        assert (xw, xh) == (w, h)
        check(f"{stem}: drawXBM of the inverted XBM", draw_xbm(xbm, w, h, True, False), white)
        check(f"{stem}: drawXBMP of rows-lsb", draw_xbm(headers["rows-lsb"], w, h, True, False),
              white)
        if w <= 128:
            check(f"{stem}: SSD1306 pages", oled_pages(headers["pages"], w, h, False, 128, 0),
                  white)
            check(f"{stem}: SH1106 pages", oled_pages(headers["pages"], w, h, False, 132, 2),
                  white)
            check(f"{stem}: pages, MSB on top",
                  oled_pages(headers["pages-msb"], w, h, True, 128, 0), white)
        with open(path("plain", stem, ".pbm"), "rb") as f:
            pbm = f.read()
        head = f"P4\n{w} {h}\n".encode()
        assert pbm.startswith(head), stem
        xbytes = (w + 7) // 8
        size = bytes([0, xbytes & 255, xbytes >> 8, h & 255, h >> 8])
        printed = gs_v_0(b"\x1dv0" + size + pbm[len(head):])
        check(f"{stem}: GS v 0 of the PBM raster", [r[:w] for r in printed], white)
        printed = gs_v_0(b"\x1dv0" + size + inverted)
        check(f"{stem}: GS v 0 of the inverted header", [r[:w] for r in printed], white)
        # A plain header sent to the printer prints the picture's negative.
        printed = gs_v_0(b"\x1dv0" + size + rows)
        check(f"{stem}: GS v 0 of the plain header", [r[:w] for r in printed], negative(white))
        check(f"{stem}: e-paper buffer", epaper_buffer(rows, w, h), white)
        for version in (9, 8):
            descriptor, data = lvgl[version][ident]
            assert (descriptor["w"], descriptor["h"]) == (w, h)
            check(f"{stem}: LVGL {version}", lvgl_i1(descriptor, data), white)
        descriptor, data = inverted_lvgl[ident]
        assert data[:8] == lvgl[9][ident][1][:8], "invert leaves the palette"
        check(f"{stem}: LVGL 9 inverted", lvgl_i1(descriptor, data), negative(white))

    check_compiles(args, work, truths)
    print(f"{len(STEMS)} pictures read back by every consumer; compile checks passed")
    return 0


def check_compiles(args, work, truths):
    # Headers whose names no compiler took before, in one C and one C++ program; a file that
    # includes them all and uses none of them compiles too.
    named = [os.path.join(work, "names", stem + ".h") for stem in NAMED]
    for compiler, flags, ext in ((args.cc, C89, "c"), (args.cxx, CXX11, "cpp")):
        for use in (True, False):
            program = os.path.join(work, f"names.{ext}")
            with open(program, "w", encoding="utf-8") as f:
                f.write("".join(f'#include "{h}"\n' for h in named) + "#include <stdio.h>\n")
                f.write("int main(void) {\n")
                if use:
                    f.write("".join(f'  printf("%d ", (int){n}_WIDTH * (int)sizeof {n});\n'
                                    for n in NAMED.values()))
                f.write("  return 0;\n}\n")
            run([compiler] + flags + ["-o", os.path.join(work, "names_program"), program])
            if use:
                w, h, _ = truths["3d-logo"]
                want = " ".join([str(w * ((w + 7) // 8) * h)] * len(NAMED)) + " "
                assert run([os.path.join(work, "names_program")]).decode() == want

    # One header, and the set header, each included from two .c files linked into one
    # program (and twice into one of them).
    header = os.path.join(work, "rows", "splash screen.h")
    iset = os.path.join(work, "set", "icons.h")
    for included, use in ((header, "splash_u20_screen[5]"), (iset, "icons_count")):
        units = []
        for i in (1, 2):
            unit = os.path.join(work, f"unit{i}.c")
            with open(unit, "w") as f:
                f.write(f'#include "{included}"\n#include "{included}"\n')
                f.write(f"int unit{i}(void) {{ return {use}; }}\n")
                if i == 1:
                    f.write("int unit2(void);\n#include <stdio.h>\nint main(void) {\n"
                            '  printf("%d", unit1() == unit2());\n  return 0;\n}\n')
            units.append(unit)
        run([args.cc] + C89 + ["-o", os.path.join(work, "two")] + units)
        assert run([os.path.join(work, "two")]) == b"1"

    # The set header: each picture under its own name, then the lists in the order added.
    program = os.path.join(work, "set.c")
    with open(program, "w") as f:
        f.write(f'#include "{iset}"\n#include <stdio.h>\nint main(void) {{\n'
                "  unsigned i;\n  printf(\"%d\\n\", icons_count);\n"
                "  for (i = 0; i < icons_count; ++i) {\n"
                '    printf("%u %u\\n", icons_widths[i], icons_heights[i]);\n'
                "    fwrite(icons_images[i], 1, (icons_widths[i] + 7) / 8 * icons_heights[i], "
                "stdout);\n  }\n  return 0;\n}\n")
    for compiler, flags in ((args.cc, C89), (args.cxx, CXX11)):
        exe = os.path.join(work, "set_program")
        src = program
        if compiler == args.cxx:
            src = os.path.join(work, "set.cpp")
            shutil.copy(program, src)
        run([compiler] + flags + ["-o", exe, src])
        out = run([exe])
        count, out = out.split(b"\n", 1)
        assert int(count) == len(STEMS)
        for stem in STEMS:
            w, h, white = truths[stem]
            line, out = out.split(b"\n", 1)
            assert line == f"{w} {h}".encode(), (stem, line)
            n = (w + 7) // 8 * h
            check(f"set {stem}", draw_bitmap(out[:n], w, h, True, False), white)
            out = out[n:]
        assert out == b""
    # The LVGL sets: the descriptors in order, with their sizes.
    for version, folder in ((9, "set"), (8, "set8")):
        program = os.path.join(work, "lvgl_set.c")
        dsc = "lv_image_dsc_t" if version == 9 else "lv_img_dsc_t"
        with open(program, "w") as f:
            f.write('#include "lvgl/lvgl.h"\n#include <stdio.h>\nextern const unsigned int '
                    f"icons_count;\nextern const {dsc} *const icons_images[];\n"
                    "extern const unsigned int icons_widths[], icons_heights[];\n"
                    "int main(void) {\n  unsigned i;\n  for (i = 0; i < icons_count; ++i)\n"
                    '    printf("%u %u %u %u,", (unsigned)icons_images[i]->header.w, '
                    "(unsigned)icons_images[i]->header.h, icons_widths[i], icons_heights[i]);\n"
                    "  return 0;\n}\n")
        exe = os.path.join(work, "lvgl_set")
        run([args.cc] + C99 + lvgl_flags(version, False) +
            ["-o", exe, program, os.path.join(work, folder, "icons.c")])
        want = "".join(f"{truths[s][0]} {truths[s][1]} {truths[s][0]} {truths[s][1]},"
                       for s in STEMS)
        assert run([exe]).decode() == want, f"LVGL {version} set"

    # Flash on AVR: the single header's array and the set's arrays and list of them.
    if shutil.which(args.avr):
        check_avr(args.avr, header, "splash_u20_screen", work, ["splash_u20_screen"])
        check_avr(args.avr, iset, "icons", work,
                  [IDENTIFIERS[s] for s in STEMS] + ["icons_images"])
    else:
        raise SystemExit(f"{args.avr} is missing: tools/install-deps.sh installs it")


if __name__ == "__main__":
    sys.exit(main())
