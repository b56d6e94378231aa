"""Reads back the files of format_writer with readers of their own: PIL for XBM and PBM, the C
compiler for the headers, whose bytes are compared with the layouts computed here from each
case's plain pixel text."""
import argparse
import os
import shutil
import subprocess
import sys

from PIL import Image

# The C identifier each case's stem must give: letters, digits and "_" kept, others "_", a
# "_" before a leading digit or a keyword.
IDENTIFIERS = {"tiny": "tiny", "3d-logo": "_3d_logo", "splash screen": "splash_screen",
               "int": "_int", "column": "column"}


def read_truth(path):
    with open(path) as f:
        lines = f.read().split("\n")
    w, h = map(int, lines[0].split())
    rows = [[c == "1" for c in line] for line in lines[1:1 + h]]
    assert all(len(r) == w for r in rows), path
    return w, h, rows  # True = white


def row_bytes(w, h, white):
    out = []
    for y in range(h):
        for x0 in range(0, w, 8):
            b = 0
            for i in range(8):
                if x0 + i < w and white[y][x0 + i]:
                    b |= 0x80 >> i
            out.append(b)
    return bytes(out)


def page_bytes(w, h, white):
    out = []
    for page in range(0, h, 8):
        for x in range(w):
            b = 0
            for k in range(8):
                if page + k < h and white[page + k][x]:
                    b |= 1 << k
            out.append(b)
    return bytes(out)


def check_picture(path, w, h, white, value_of_white):
    im = Image.open(path)
    assert im.size == (w, h), f"{path}: size {im.size}, expected {(w, h)}"
    im = im.convert("L")
    for y in range(h):
        for x in range(w):
            got = im.getpixel((x, y))
            want = value_of_white if white[y][x] else 255 - value_of_white
            assert got == want, f"{path}: pixel {x},{y} reads {got}, expected {want}"


def check_header(path, ident, w, h, expected, cc, work):
    program = os.path.join(work, "dump.c")
    exe = os.path.join(work, "dump")
    with open(program, "w") as f:
        f.write(f'#include "{os.path.abspath(path)}"\n#include <stdio.h>\n'
                f'int main(void) {{\n  printf("%d %d\\n", {ident}_WIDTH, {ident}_HEIGHT);\n'
                f'  fwrite({ident}, 1, sizeof {ident}, stdout);\n  return 0;\n}}\n')
    subprocess.run([cc, "-std=c89", "-pedantic-errors", "-Wall", "-Werror", "-o", exe, program],
                   check=True)
    out = subprocess.run([exe], check=True, capture_output=True).stdout
    first, data = out.split(b"\n", 1)
    assert first == f"{w} {h}".encode(), f"{path}: size {first!r}"
    assert data == expected, f"{path}: bytes {data.hex()}, expected {expected.hex()}"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--writer", required=True)
    ap.add_argument("--work", required=True)
    ap.add_argument("--cc", default="cc")
    args = ap.parse_args()
    shutil.rmtree(args.work, ignore_errors=True)
    os.makedirs(os.path.join(args.work, "pages"))
    subprocess.run([args.writer, args.work], check=True)
    checked = 0
    for stem, ident in IDENTIFIERS.items():
        base = os.path.join(args.work, stem)
        w, h, white = read_truth(base + ".truth")
        # PIL takes a set XBM bit as 255; the set bits are the black pixels.
        check_picture(base + ".xbm", w, h, white, value_of_white=0)
        check_picture(base + ".pbm", w, h, white, value_of_white=255)
        with open(base + ".pbm", "rb") as f:
            assert f.read().startswith(f"P4\n{w} {h}\n".encode()), base + ".pbm"
        check_header(base + ".h", ident, w, h, row_bytes(w, h, white), args.cc, args.work)
        check_header(os.path.join(args.work, "pages", stem + ".h"), ident, w, h,
                     page_bytes(w, h, white), args.cc, args.work)
        checked += 1
    print(f"{checked} pictures read back in XBM, PBM and both header layouts")
    return 0


if __name__ == "__main__":
    sys.exit(main())
