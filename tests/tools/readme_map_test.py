#!/usr/bin/env python3
"""The README's map of the code ("### Where things are") gives every folder of
src/ a row of its own and names only folders that exist; every path it and the
recipes it links name (`src/...`, `tests/...`, `docs/...`, `tools/...`) and
every link in them leads to a file or folder that is there. A folder added or
a file moved without the map is what leaves the next engineer searching."""
import os
import re
import sys

TOP = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
PATH = re.compile(r"`((?:src|tests|docs|tools)/[^`\s]*)`")
LINK = re.compile(r"\]\(([^)#\s]+)\)")


def read(rel):
    with open(os.path.join(TOP, rel), encoding="utf-8") as f:
        return f.read()


def exists(rel):
    """A path as the texts write it: a file, a folder, a unit named without
    its extension (`src/results/qt/CadLabel`) or by both (`x/Name.h/.cpp`).
    A pattern (`Cad<Name>.h`, `*_test.cpp`) stands for files to come."""
    if "<" in rel or "*" in rel:
        return True
    rel = rel.rstrip("/")
    if rel.endswith(".h/.cpp"):
        rel = rel[: -len("/.cpp")]
    return any(os.path.exists(os.path.join(TOP, rel + ext)) for ext in ("", ".h", ".cpp"))


def paths_named(text, where, src_relative=()):
    """Faults for the paths `text` names that are not there; a recipe also
    names files by their place under src/ (`shapebuild/ShapeForm.h`)."""
    faults = []
    for rel in PATH.findall(text):
        if not exists(rel):
            faults.append(f"{where} names {rel}, which is not there")
    for top in src_relative:
        for rel in re.findall(r"`(" + re.escape(top) + r"/[^`\s]*)`", text):
            if not exists("src/" + rel):
                faults.append(f"{where} names {rel}, which is not there under src/")
    return faults


def main():
    readme = read("README.md")
    m = re.search(r"^### Where things are\n(.*?)(?=^### )", readme, re.S | re.M)
    if not m:
        print("FAIL: README has no '### Where things are' section")
        return 1
    section = m.group(1)
    faults = []
    rows = set(re.findall(r"^\|[^|\n]*\|\s*`(src/[^`]*)/`\s*\|", section, re.M))
    folders = set()
    for root, dirs, _ in os.walk(os.path.join(TOP, "src")):
        dirs[:] = [d for d in dirs if not d.startswith(".")]
        for d in dirs:
            folders.add(os.path.relpath(os.path.join(root, d), TOP).replace(os.sep, "/"))
    for folder in sorted(folders - rows):
        faults.append(f"the map has no row for {folder}/")
    for folder in sorted(rows - folders):
        faults.append(f"the map's row {folder}/ names no folder")
    faults += paths_named(section, "the map")
    for target in LINK.findall(section):
        if not exists(target):
            faults.append(f"the map links {target}, which is not there")
            continue
        if target.endswith(".md"):
            faults += paths_named(read(target), target, sorted({f.split("/")[1] for f in folders}))
    for fault in faults:
        print("FAIL:", fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
