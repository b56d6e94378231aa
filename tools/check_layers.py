#!/usr/bin/env python3
"""Keeps the three layers of the sources: core/ <- win/ <- app/.

A file includes only headers of its own layer or a lower one; core/ and the native tests see
no Windows header; every .cpp of a layer has a header named after it, included first; and no
two files depend on each other in a circle (a header and its .cpp count as one file, so that a
circle of calls through headers shows too). Prints every offending line and exits 1.
"""
import argparse
import pathlib
import re
import sys

LAYERS = {"core": 0, "win": 1, "app": 2}
# Which project folders each place may include from.
ALLOWED = {
    "core": {"core"},
    "win": {"core", "win"},
    "app": {"core", "win", "app"},
    "tests/native": {"core"},
}
# Headers of the Windows SDK: none of them below win/.
WINDOWS_HEADERS = re.compile(
    r"^(windows|windowsx|winuser|wingdi|winbase|gdiplus|commctrl|commdlg|shellapi|shlobj|"
    r"objbase|ole2|richedit|mmsystem|winnt|wtypes|unknwn)\.h$",
    re.IGNORECASE)
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def place_of(rel):
    for place in sorted(ALLOWED, key=len, reverse=True):
        if rel.startswith(place + "/"):
            return place
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--root", default=pathlib.Path(__file__).resolve().parent.parent,
                        type=pathlib.Path)
    root = parser.parse_args().root.resolve()

    problems = []
    edges = {}  # module -> {module: (file, line number, text)}
    files = sorted(p for place in ALLOWED for p in (root / place).rglob("*")
                   if p.suffix in (".h", ".cpp"))
    for path in files:
        rel = path.relative_to(root).as_posix()
        place = place_of(rel)
        module = rel.rsplit(".", 1)[0]
        first_project_include = None
        for number, text in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            m = INCLUDE.match(text)
            if not m:
                continue
            quoted, target = m.group(1) == '"', m.group(2)
            where = f"{rel}:{number}: {text.strip()}"
            if not quoted:
                if place in ("core", "tests/native") and WINDOWS_HEADERS.match(target):
                    problems.append(f"{where}  ({place}/ never sees the Windows headers)")
                continue
            if first_project_include is None:
                first_project_include = target
            folder = target.split("/", 1)[0]
            if folder in LAYERS and folder not in ALLOWED[place]:
                problems.append(f"{where}  ({place}/ may include only "
                                f"{', '.join(sorted(ALLOWED[place]))})")
            if folder in LAYERS and place in LAYERS:
                other = target.rsplit(".", 1)[0]
                if other != module:
                    edges.setdefault(module, {}).setdefault(other, where)
        # One header per .cpp, named after it and included first (main.cpp is the program).
        if place in LAYERS and path.suffix == ".cpp" and rel != "app/main.cpp":
            header = module + ".h"
            if not (root / header).exists():
                problems.append(f"{rel}: no header {header} declaring what it defines")
            elif first_project_include != header:
                problems.append(f"{rel}: its own header {header} is not its first include")

    # Circles between modules: a depth-first walk that reports each circle once.
    state = {}
    stack = []

    def visit(module):
        state[module] = "open"
        stack.append(module)
        for other, where in sorted(edges.get(module, {}).items()):
            if state.get(other) == "open":
                circle = stack[stack.index(other):] + [other]
                lines = [edges[a][b] for a, b in zip(circle, circle[1:])]
                problems.append("include circle " + " -> ".join(circle) + "\n    " +
                                "\n    ".join(lines))
            elif other not in state:
                visit(other)
        stack.pop()
        state[module] = "done"

    for module in sorted(edges):
        if module not in state:
            visit(module)

    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} layering problem(s)")
        return 1
    print(f"layers kept: {len(files)} files, core <- win <- app")
    return 0


if __name__ == "__main__":
    sys.exit(main())
