#!/usr/bin/env python3
"""Console runs of the real duskmoor.exe over many pictures: into a folder with --out, and
into one C header or LVGL image for a pattern's set of pictures.

With --out every word before the first one beginning with "-" is a source, a pattern
included (the program lists its folder) as well as a list the shell expanded. Each result
is DIR\\STEM.EXT, one outcome line a picture in list order, each ended by CRLF; the status is
0 when all were written, else 1 when any failed to load, else 2; a result that would replace
another result of the run or one of its sources is "Error converting". Ctrl+C ends the run
after the pictures in work, each finished whole and its line printed, with the status of an
interrupted console program.

A pattern with a .h or .c target writes every picture it matches into that one file, each
under its own name, then the target's count and lists; the file is written only when every
picture converted, and then each picture's line says so.

The pictures are grey (R = G = B = v), so the bytes expected are laid out here from the plain
rule itself; headers are compiled and their arrays read back by a small C program.

Usage: test_many_pictures.py --exe PATH --wine wine --work DIR
"""
import os
import signal
import subprocess
import sys
import time

from e2e_common import parse_args, report
from test_console import child_environment
from test_console_options import bmp_bytes, png_bytes, row_bytes
from test_interrupt import STATUS_CONTROL_C_EXIT, big_bmp, temporaries
from test_mono_console import LVGL9, dump

STALE = b"an older file that must survive\n"


def greys(w, h, seed):
    return [[(i * 37 + j * j * 11 + seed * 53 + (i * j) % 7) % 256 for i in range(w)]
            for j in range(h)]


def white(rows, t=128):
    return [[v >= t for v in row] for row in rows]


# Pictures of different sizes and contents, so that a line or a file in the wrong place shows.
PICTURES = {name: greys(w, h, seed) for seed, (name, w, h) in enumerate(
    [("alpha", 29, 11), ("beta", 8, 3), ("gamma", 17, 20), ("icon_a", 13, 7),
     ("icon_b", 32, 32), ("icon_c", 9, 1)])}


def run(args, folder, *arguments):
    done = subprocess.run([args.wine, args.exe, *arguments], cwd=folder, env=child_environment(),
                          stdin=subprocess.DEVNULL, capture_output=True, timeout=300)
    return done.returncode, done.stdout, done.stderr


def fresh(args, name, pictures=()):
    folder = args.work / name
    folder.mkdir(parents=True)
    for picture in pictures:
        (folder / f"{picture}.png").write_bytes(png_bytes(PICTURES[picture]))
    return folder


def files_in(folder):
    return sorted(p.name for p in folder.iterdir()) if folder.is_dir() else None


def lines(*texts):
    return b"".join(t.encode() + b"\r\n" for t in texts)


def created(target, t=128):
    return f"Successfully created {target} with threshold {t}"


# The programs below write their bytes as hexadecimal text (dump reads them so): a C
# runtime's text mode (Windows') would change binary bytes.
PUT = ("#include <string.h>\n"
       "static void put(const void *p, unsigned long n) {\n"
       "  const unsigned char *b = (const unsigned char *)p;\n"
       "  while (n--) printf(\"%02x\", *b++);\n}\n")
PUT_LINE = ("static void put_line(unsigned w, unsigned h) {\n"
            "  char t[32];\n  sprintf(t, \"%u %u\\n\", w, h);\n  put(t, strlen(t));\n}\n")


def check_folder_runs(args):
    problems = []

    def expect(case, got, want):
        if got != want:
            problems.append(f"{case}: got {got!r}, expected {want!r}")

    # Order, statuses and failures mixed in: a list the shell expanded, a missing picture, a
    # file that is no picture, and a pattern the program expands itself (in name order).
    folder = fresh(args, "mixed", ["alpha", "beta", "gamma", "icon_a", "icon_b"])
    (folder / "broken.png").write_bytes(b"\x89PNG\r\n\x1a\nnot really")
    got = run(args, folder, "gamma.png", "missing.png", "broken.png", "alpha.png", "icon_?.png",
              "-128", "--out=gen", "--format=h")
    expect("mixed", got, (1, lines(created("gen\\gamma.h"), "Error loading missing.png",
                                   "Error loading broken.png", created("gen\\alpha.h"),
                                   created("gen\\icon_a.h"), created("gen\\icon_b.h")), b""))
    expect("mixed files", files_in(folder / "gen"), ["alpha.h", "gamma.h", "icon_a.h", "icon_b.h"])
    for stem in ("alpha", "gamma", "icon_a", "icon_b"):
        path = str(folder / "gen" / f"{stem}.h")
        size, data = dump(path, f'#include "{stem}.h"\n#include <stdio.h>\n' + PUT +
                          f'int main(void) {{\n  printf("%d %d\\n", {stem}_WIDTH, {stem}_HEIGHT);\n'
                          f"  put({stem}, sizeof {stem});\n  return 0;\n}}\n",
                          ["-std=c89"])
        rows = PICTURES[stem]
        expect(f"gen\\{stem}.h", (size, data),
               (f"{len(rows[0])} {len(rows)}", row_bytes(white(rows))))

    # The default format, one picture: its line ends with CRLF too, and the folder is made.
    folder = fresh(args, "one", ["alpha"])
    expect("one", run(args, folder, "alpha.png", "-100", "--out=made"),
           (0, lines(created("made\\alpha_1bpp.bmp", 100)), b""))
    expect("one bmp", (folder / "made" / "alpha_1bpp.bmp").read_bytes(),
           bmp_bytes(white(PICTURES["alpha"], 100)))

    # The run's own rules: a second result of the same name (two folders' beta.png), and a
    # result that would replace a later source, are "Error converting"; nothing is lost.
    folder = fresh(args, "same", ["beta"])
    (folder / "x").mkdir()
    (folder / "x" / "beta.png").write_bytes(png_bytes(PICTURES["gamma"]))
    (folder / "beta_1bpp.bmp").write_bytes(bmp_bytes(white(PICTURES["alpha"])))
    source_bytes = (folder / "beta_1bpp.bmp").read_bytes()
    expect("same", run(args, folder, "beta.png", "x/beta.png", "--out=out", "-128"),
           (2, lines(created("out\\beta_1bpp.bmp"), "Error converting x/beta.png"), b""))
    expect("same bytes", (folder / "out" / "beta_1bpp.bmp").read_bytes(),
           bmp_bytes(white(PICTURES["beta"])))
    expect("own source", run(args, folder, "beta.png", "beta_1bpp.bmp", "--out=.", "-128"),
           (2, lines("Error converting beta.png", created(".\\beta_1bpp_1bpp.bmp")), b""))
    expect("own source kept", (folder / "beta_1bpp.bmp").read_bytes(), source_bytes)

    # A pattern that matches nothing fails to load as typed; a folder whose parent is missing
    # refuses the run whole, nothing made.
    folder = fresh(args, "nothing", ["beta"])
    expect("no match", run(args, folder, "z*.png", "beta.png", "-128", "--out=gen",
                           "--format=pbm")[:2],
           (1, lines("Error loading z*.png", created("gen\\beta.pbm"))))
    status, out, err = run(args, folder, "beta.png", "-128", "--out=no/such")
    if status != 3 or out or err.count(b"\r\n") != 1 or b"--out=no/such" not in err or \
            (folder / "no").exists():
        problems.append(f"missing parent: status {status}, text {out!r}, error {err!r}")
    return problems


def check_interrupt(args):
    """Ctrl+C once the first line is out: the run ends after the pictures in work."""
    folder = args.work / "interrupt"
    folder.mkdir()
    (folder / "p00.bmp").write_bytes(big_bmp(4000, 3000))
    names = [f"p{i:02}.bmp" for i in range(40)]
    for name in names[1:]:
        os.link(folder / names[0], folder / name)
    out_path = args.work / "interrupt.out"
    with open(out_path, "wb") as out:
        process = subprocess.Popen([args.wine, args.exe, *names, "-128", "--out=gen"], cwd=folder,
                                   env=child_environment(), stdin=subprocess.DEVNULL, stdout=out,
                                   stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 120
        while process.poll() is None and out_path.stat().st_size == 0 and \
                time.monotonic() < deadline:
            time.sleep(0.005)
        os.kill(process.pid, signal.SIGINT)
        status = process.wait(timeout=120)
    time.sleep(0.3)
    text = out_path.read_bytes()
    said = text.split(b"\r\n")
    want = [created(f"gen\\{n[:-4]}_1bpp.bmp").encode() for n in names]
    problems = []
    if status != STATUS_CONTROL_C_EXIT & 0xFF:
        problems.append(f"interrupt: status {status}")
    if said[-1] != b"" or said[:-1] != want[:len(said) - 1] or not 0 < len(said) - 1 < len(names):
        problems.append(f"interrupt: the lines {text[:300]!r}...")
    # Every picture whose line is out is there, whole; nothing else, no temporary file.
    done = sorted(f"{n[:-4]}_1bpp.bmp" for n in names[:len(said) - 1])
    if files_in(folder / "gen") != done:
        problems.append(f"interrupt: {len(done)} lines, files {files_in(folder / 'gen')}")
    sizes = {(folder / "gen" / f).stat().st_size for f in done}
    if sizes - {1090 + 500 * 3000} or temporaries(folder / "gen"):
        problems.append(f"interrupt: sizes {sizes}, left {temporaries(folder / 'gen')}")
    print(f"interrupt: {len(said) - 1} of {len(names)} pictures written")
    return problems


def set_contents(path, lvgl=False):
    """The set compiled and read back through its lists: its count, then for each picture
    "W H", a line feed and its bytes (an LVGL image's whole data)."""
    name = os.path.splitext(os.path.basename(path))[0]
    picture = (f"{name}_images[i]->data, {name}_images[i]->data_size" if lvgl else
               f"{name}_images[i], ({name}_widths[i] + 7) / 8 * {name}_heights[i]")
    # A header is included; an LVGL image is linked in and declared as LVGL's users do.
    first = (f'#include "lvgl/lvgl.h"\nextern const unsigned int {name}_count;\n'
             f"extern const lv_image_dsc_t *const {name}_images[];\n"
             f"extern const unsigned int {name}_widths[], {name}_heights[];\n" if lvgl else
             f'#include "{os.path.basename(path)}"\n')
    main = (first + "#include <stdio.h>\n" + PUT + PUT_LINE +
            f"int main(void) {{\n  unsigned int i;\n  printf(\"%u\\n\", (unsigned){name}_count);\n"
            f"  for (i = 0; i < (unsigned){name}_count; ++i) {{\n"
            f"    put_line({name}_widths[i], {name}_heights[i]);\n"
            f"    put({picture});\n  }}\n  return 0;\n}}\n")
    flags = ["-std=c99", "-isystem", LVGL9] if lvgl else ["-std=c89"]
    count, data = dump(path, main, flags, [path] if lvgl else [])
    return (count + "\n").encode() + data


def own_arrays(path, stems):
    """The arrays of a header set under each picture's own name, with its own sizes."""
    main = (f'#include "{os.path.basename(path)}"\n#include <stdio.h>\n' + PUT + PUT_LINE +
            'int main(void) {\n  printf("\\n");\n' +
            "".join(f"  put_line({s}_WIDTH, {s}_HEIGHT);\n"
                    f"  put({s}, sizeof {s});\n" for s in stems) +
            "  return 0;\n}\n")
    return dump(path, main, ["-std=c89"])[1]


def check_sets(args):
    problems = []

    def expect(case, got, want):
        if got != want:
            problems.append(f"{case}: got {got!r}, expected {want!r}")

    stems = ["icon_a", "icon_b", "icon_c"]
    rows = [PICTURES[s] for s in stems]
    packed = [row_bytes(white(r)) for r in rows]

    # The pictures a pattern matches, in name order, in one header.
    folder = fresh(args, "set", stems + ["alpha"])
    expect("set", run(args, folder, "icon_*.png", "-128", "icons.h"),
           (0, lines(*[created("icons.h")] * 3), b""))
    listed = b"".join(f"{len(r[0])} {len(r)}\n".encode() + p for r, p in zip(rows, packed))
    expect("set read back", set_contents(str(folder / "icons.h")), b"3\n" + listed)
    expect("set names", own_arrays(str(folder / "icons.h"), stems), listed)

    # LVGL 9: the descriptors in order, each with its palette and rows.
    expect("lvgl set", run(args, folder, "icon_*.png", "-128", "icons.c")[0], 0)
    palette = bytes((0, 0, 0, 255, 255, 255, 255, 255))
    expect("lvgl set read back", set_contents(str(folder / "icons.c"), lvgl=True),
           b"3\n" + b"".join(f"{len(r[0])} {len(r)}\n".encode() + palette + p
                             for r, p in zip(rows, packed)))

    # A set of one: a pattern with one match.
    expect("set of one", run(args, folder, "al*.png", "-128", "one.h"),
           (0, lines(created("one.h")), b""))
    alpha = PICTURES["alpha"]
    expect("set of one read back", set_contents(str(folder / "one.h")),
           f"1\n{len(alpha[0])} {len(alpha)}\n".encode() + row_bytes(white(alpha)))

    # One failure: nothing is written, an older file stays, every line says so, and the
    # status is the first failure's.
    (folder / "icon_b.png").write_bytes(b"not a picture")
    (folder / "kept.h").write_bytes(STALE)
    expect("set failure", run(args, folder, "icon_*.png", "-128", "kept.h"),
           (1, lines("Error converting icon_a.png", "Error loading icon_b.png",
                     "Error converting icon_c.png"), b""))
    expect("set failure kept", (folder / "kept.h").read_bytes(), STALE)

    # A size the picture's aspect makes out of range cannot be written: a conversion error.
    expect("set size out of range", run(args, folder, "icon_*.png", "-128", "wide.h",
                                        "--size=x32767"),
           (2, lines("Error converting icon_a.png", "Error loading icon_b.png",
                     "Error converting icon_c.png"), b""))

    # Two pictures of one name (alpha.bmp, alpha.png): the second is "Error converting", and so
    # nothing is written.
    folder = fresh(args, "dup", ["alpha"])
    (folder / "alpha.bmp").write_bytes(bmp_bytes(white(PICTURES["beta"])))
    expect("same name", run(args, folder, "alpha.*", "-128", "pair.h"),
           (2, lines("Error converting alpha.bmp", "Error converting alpha.png"), b""))
    expect("same name files", files_in(folder), ["alpha.bmp", "alpha.png"])

    # Other targets keep the rule of one picture: a pattern matching several fails to load.
    expect("bmp target", run(args, folder, "alpha.*", "-128", "out.bmp"),
           (1, b"Error loading alpha.*", b""))
    return problems


def main():
    args = parse_args()
    failures = check_folder_runs(args) + check_sets(args) + check_interrupt(args)
    return report(failures)


if __name__ == "__main__":
    sys.exit(main())
