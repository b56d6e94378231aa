#!/usr/bin/env python3
"""Makes the broken-picture corpus in tests/corpus/broken (committed; rerun to refresh).

Every file here must fail to load: empty and truncated files of each format the decoder
reads, a text file with a picture extension, and headers that declare sizes no program
should try to hold or that are zero or negative. ImageMagick's convert makes the valid
originals that are then cut short.
"""
import pathlib
import struct
import subprocess
import tempfile
import zlib

OUT = pathlib.Path(__file__).parent / "broken"


def png(width, height, rows=b""):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    ihdr = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(rows)) +
            chunk(b"IEND", b""))


def bmp(width, height, bits=24, pixels=b""):
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, len(pixels), 0, 0, 0, 0)
    return b"BM" + struct.pack("<IHHI", 14 + 40 + len(pixels), 0, 0, 54) + header + pixels


def main():
    OUT.mkdir(exist_ok=True)
    for old in OUT.iterdir():
        old.unlink()
    with tempfile.TemporaryDirectory() as tmp:
        for ext in ("png", "jpg", "gif", "bmp", "tif", "ico"):
            (OUT / f"empty.{ext}").write_bytes(b"")
            src = pathlib.Path(tmp) / f"whole.{ext}"
            subprocess.run(["convert", "-size", "48x32", "gradient:red-blue", str(src)], check=True)
            data = src.read_bytes()
            (OUT / f"truncated.{ext}").write_bytes(data[: max(8, len(data) // 3)])
            (OUT / f"header-only.{ext}").write_bytes(data[:16])
    (OUT / "text.png").write_bytes(b"This is a note, not a picture.\r\n")
    (OUT / "text.jpg").write_bytes(b"GIF89a? no, just words.\n")
    (OUT / "huge-65535.png").write_bytes(png(65535, 65535, b"\0" * 64))
    (OUT / "huge-100000.png").write_bytes(png(100000, 100000, b"\0" * 64))
    (OUT / "huge-70000.bmp").write_bytes(bmp(70000, 70000, 24, b"\0" * 64))
    (OUT / "zero-width.bmp").write_bytes(bmp(0, 10, 24, b"\0" * 64))
    (OUT / "zero-height.bmp").write_bytes(bmp(10, 0, 24, b"\0" * 64))
    (OUT / "negative-width.bmp").write_bytes(bmp(-10, 10, 24, b"\0" * 400))
    (OUT / "zero-size.png").write_bytes(png(0, 0, b""))


if __name__ == "__main__":
    main()
