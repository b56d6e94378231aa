#!/usr/bin/env python3
"""Turns the text pixel maps of res/icons/*.txt into 16 x 16, 32-bit .ico files.

A map is a legend (one line per colour: a letter and RRGGBB), a blank line, then 16 rows
of 16 letters; "." is a transparent pixel and lines starting with "#" are comments.
Usage: make_icons.py OUT_DIR [MAP ...]  (default: every map next to this script)
"""
import pathlib
import struct
import sys


def read_map(path):
    legend, rows = {}, []
    for line in path.read_text().splitlines():
        if line.startswith("#") or not line.strip():
            continue
        parts = line.split()
        if len(parts) == 2 and len(parts[0]) == 1 and len(parts[1]) == 6 and not rows:
            legend[parts[0]] = tuple(int(parts[1][i:i + 2], 16) for i in (0, 2, 4))
        else:
            rows.append(line.rstrip("\n"))
    if len(rows) != 16 or any(len(r) != 16 for r in rows):
        raise SystemExit(f"{path}: need 16 rows of 16 pixels")
    for r in rows:
        for ch in r:
            if ch != "." and ch not in legend:
                raise SystemExit(f"{path}: colour {ch!r} not in the legend")
    return legend, rows


def ico_bytes(legend, rows):
    size = 16
    xor = bytearray()
    mask = bytearray()
    for row in reversed(rows):  # bottom-up
        bits = 0
        for x, ch in enumerate(row):
            if ch == ".":
                xor += b"\0\0\0\0"
                bits |= 0x80000000 >> x
            else:
                r, g, b = legend[ch]
                xor += bytes((b, g, r, 255))
        mask += struct.pack(">I", bits)  # 16 bits used, padded to 32
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(xor) + len(mask),
                         0, 0, 0, 0)
    image = header + bytes(xor) + bytes(mask)
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(image), 6 + 16)
    return directory + entry + image


def main():
    out = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".")
    maps = [pathlib.Path(p) for p in sys.argv[2:]] or sorted(
        (pathlib.Path(__file__).parent / "icons").glob("*.txt"))
    out.mkdir(parents=True, exist_ok=True)
    for path in maps:
        legend, rows = read_map(path)
        (out / (path.stem + ".ico")).write_bytes(ico_bytes(legend, rows))


if __name__ == "__main__":
    main()
