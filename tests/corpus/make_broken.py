#!/usr/bin/env python3
"""Makes the broken-picture corpus in tests/corpus/broken (committed; rerun to refresh).

Every file here must fail to load: empty and truncated files of each format the decoder
reads, a text file with a picture extension, and headers that declare sizes no program
should try to hold or that are zero or negative. ImageMagick's convert makes the valid
originals that are then cut short.

The crafted-* files are small but decode to 40000 x 2000 pixels (too wide to handle) through
header details a reader could miss: each must be refused before it is decoded. no-colours.gif
has no colour table at all, which makes the decoder fault.
"""
import pathlib
import struct
import subprocess
import tempfile
import zlib

OUT = pathlib.Path(__file__).parent / "broken"


def png(width, height, rows=b"", colour_type=2):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    ihdr = struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(rows)) +
            chunk(b"IEND", b""))


def bmp(width, height, bits=24, pixels=b""):
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, len(pixels), 0, 0, 0, 0)
    return b"BM" + struct.pack("<IHHI", 14 + 40 + len(pixels), 0, 0, 54) + header + pixels


WIDE, TALL = 40000, 2000  # 80 megapixels, wider than a picture may be


def lzw_constant(count, min_code_size=2):
    """GIF image data for count pixels of colour 0: LZW codes packed into sub-blocks. Each new
    code stands for a run of zeros one longer than the longest so far; a full table starts
    again with a clear code."""
    clear, end = 1 << min_code_size, (1 << min_code_size) + 1
    codes, done = [(clear, min_code_size + 1)], 0
    bits, next_code, runs = min_code_size + 1, end + 1, {1: 0}  # run length -> its code
    while done < count:
        length = min(len(runs), count - done)
        codes.append((runs[length], bits))
        done += length
        runs[length + 1] = next_code
        next_code += 1
        # The reader's table is one entry behind: it widens its codes one code later.
        if next_code == (1 << bits) + 1 and bits < 12:
            bits += 1
        if next_code == 4096:
            codes.append((clear, bits))
            bits, next_code, runs = min_code_size + 1, end + 1, {1: 0}
    codes.append((end, bits))
    acc = n = 0
    data = bytearray()
    for code, size in codes:
        acc |= code << n
        n += size
        while n >= 8:
            data.append(acc & 255)
            acc >>= 8
            n -= 8
    if n:
        data.append(acc & 255)
    blocks = bytearray([min_code_size])
    for i in range(0, len(data), 255):
        blocks += bytes([len(data[i:i + 255])]) + data[i:i + 255]
    return bytes(blocks) + b"\0"


def gif(screen_w, screen_h, frame_w, frame_h, colours=True):
    head = b"GIF89a" + struct.pack("<HHBBB", screen_w, screen_h, 0x81 if colours else 0, 0, 0)
    table = bytes([0, 0, 0, 255, 255, 255, 0, 0, 0, 255, 255, 255]) if colours else b""
    frame = b"," + struct.pack("<HHHHB", 0, 0, frame_w, frame_h, 0)
    return head + table + frame + lzw_constant(frame_w * frame_h) + b";"


def tiff(entries, strip):
    """A little-endian TIFF: one deflated strip, then one directory with entries (tag, type,
    value) in the order given."""
    data = zlib.compress(strip, 9)
    directory = 8 + len(data) + (len(data) & 1)
    out = bytearray(b"II*\0" + struct.pack("<I", directory) + data)
    out += b"\0" * (directory - len(out))
    out += struct.pack("<H", len(entries))
    for tag, kind, value in entries:
        out += struct.pack("<HHI", tag, kind, 1) + struct.pack("<i" if kind == 9 else "<I", value)
    return bytes(out + struct.pack("<I", 0))


def gray_tiff(size_entries):
    strip = bytes(WIDE * TALL)
    rest = [(258, 3, 8), (259, 3, 8), (262, 3, 1), (273, 4, 8), (277, 3, 1), (278, 4, TALL),
            (279, 4, len(zlib.compress(strip, 9)))]
    return tiff(size_entries + rest, strip)


def ico_holding(picture):
    entry = struct.pack("<BBBBHHII", 1, 1, 0, 0, 1, 32, len(picture), 6 + 16)
    return struct.pack("<HHH", 0, 1, 1) + entry + picture


def crafted(tmp):
    """Headers the decoder reads differently from a careless reader."""
    src = pathlib.Path(tmp) / "small.jpg"
    subprocess.run(["convert", "-size", "48x32", "xc:gray", str(src)], check=True)
    jpeg = bytearray(src.read_bytes())
    at = 2
    while jpeg[at + 1] not in (0xC0, 0xC1, 0xC2):
        at += 2 + struct.unpack(">H", jpeg[at + 2:at + 4])[0]
    jpeg[at + 5:at + 9] = struct.pack(">HH", TALL, WIDE)
    # A stray byte between two segments, which the decoder skips.
    (OUT / "crafted-stray-byte.jpg").write_bytes(bytes(jpeg[:at]) + b"\0" + bytes(jpeg[at:]))
    (OUT / "crafted-frame-beyond-screen.gif").write_bytes(gif(10, 10, WIDE, TALL))
    (OUT / "crafted-slong-size.tif").write_bytes(gray_tiff([(256, 9, WIDE), (257, 9, TALL)]))
    (OUT / "crafted-size-twice.tif").write_bytes(
        gray_tiff([(256, 4, WIDE), (257, 4, TALL), (256, 3, 10), (257, 3, 10)]))
    (OUT / "crafted-holding-png.ico").write_bytes(ico_holding(png(WIDE, TALL, bytes((WIDE + 1) * TALL), colour_type=0)))
    (OUT / "no-colours.gif").write_bytes(gif(30, 20, 30, 20, colours=False))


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
    with tempfile.TemporaryDirectory() as tmp:
        crafted(tmp)


if __name__ == "__main__":
    main()
