#!/usr/bin/env python3
"""Turns the text pixel maps of res/icons/*.txt into 32-bit .ico files.

A map is a legend (one line per colour: a letter and RRGGBB), a blank line, then one or
more square pictures of letters, separated by blank lines: 16 x 16 first, then the larger
sizes (20, 24, 32) for scaled displays. "." is a transparent pixel and lines starting with
"#" are comments. Each picture becomes one image of the icon.
Usage: make_icons.py OUT_DIR [MAP ...]  (default: every map next to this script)
"""
import pathlib
import struct
import sys


SIZES = (16, 20, 24, 32)


def read_map(path):
    legend, pictures, rows = {}, [], []
    for line in path.read_text().splitlines():
        if line.startswith("#"):
            continue
        if not line.strip():
            if rows:
                pictures.append(rows)
                rows = []
            continue
        parts = line.split()
        if len(parts) == 2 and len(parts[0]) == 1 and len(parts[1]) == 6 and not pictures \
                and not rows:
            legend[parts[0]] = tuple(int(parts[1][i:i + 2], 16) for i in (0, 2, 4))
        else:
            rows.append(line.rstrip("\n"))
    if rows:
        pictures.append(rows)
    sizes = [len(rows) for rows in pictures]
    if not pictures or sizes[0] != 16 or len(set(sizes)) != len(sizes) or \
            any(s not in SIZES for s in sizes):
        raise SystemExit(f"{path}: need a 16 x 16 picture first, then other sizes of {SIZES}")
    for rows in pictures:
        if any(len(r) != len(rows) for r in rows):
            raise SystemExit(f"{path}: a {len(rows)}-row picture must be {len(rows)} wide")
        for r in rows:
            for ch in r:
                if ch != "." and ch not in legend:
                    raise SystemExit(f"{path}: colour {ch!r} not in the legend")
    return legend, pictures


def image_bytes(legend, rows):
    size = len(rows)
    mask_row = (size + 31) // 32 * 4  # mask rows are padded to 32 bits
    xor = bytearray()
    mask = bytearray()
    for row in reversed(rows):  # bottom-up
        bits = 0
        for x, ch in enumerate(row):
            if ch == ".":
                xor += b"\0\0\0\0"
                bits |= 1 << (mask_row * 8 - 1 - x)
            else:
                r, g, b = legend[ch]
                xor += bytes((b, g, r, 255))
        mask += bits.to_bytes(mask_row, "big")
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(xor) + len(mask),
                         0, 0, 0, 0)
    return header + bytes(xor) + bytes(mask)


def ico_bytes(legend, pictures):
    images = [image_bytes(legend, rows) for rows in pictures]
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries = b""
    for rows, image in zip(pictures, images):
        size = len(rows)
        entries += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    return directory + entries + b"".join(images)


def main():
    out = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".")
    maps = [pathlib.Path(p) for p in sys.argv[2:]] or sorted(
        (pathlib.Path(__file__).parent / "icons").glob("*.txt"))
    out.mkdir(parents=True, exist_ok=True)
    for path in maps:
        legend, pictures = read_map(path)
        (out / (path.stem + ".ico")).write_bytes(ico_bytes(legend, pictures))


if __name__ == "__main__":
    main()
