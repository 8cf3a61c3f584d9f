#!/usr/bin/env python3
"""Check that no include in src/ runs back up the folder floors.

Usage: check_layers.py SRC_DIR

The folders under src/ are floors. A file may include headers of its own
folder and of any lower floor, never of its own floor's sibling or of a
higher floor. A file outside a qt/ folder (and outside the Qt-only folders)
may not include a qt/ header. Prints one line per offending include
(file:line: message) and exits 1 if there is any.
"""
import os
import re
import sys

# Lowest floor first; folders on one line share a floor and do not include each other.
FLOORS = [
    ["platform"],
    ["shapes"],
    ["optimiser"],
    ["machine"],
    ["orderdata"],
    ["results"],
    ["shapebuild"],
    ["app"],
    ["shapedialogs"],
    ["ui"],  # the windows open the shape dialogs (the shape library page)
]
QT_ONLY = {"shapedialogs", "ui"}
FLOOR_OF = {name: i for i, names in enumerate(FLOORS) for name in names}

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def place(rel):
    """(top folder, is Qt side) of a path relative to src/."""
    parts = rel.split("/")
    top = parts[0] if len(parts) > 1 else ""
    return top, (top in QT_ONLY or "qt" in parts[1:-1])


def check(src):
    src = os.path.abspath(src)
    faults = []
    for root, dirs, files in os.walk(src):
        dirs.sort()
        for name in sorted(files):
            if not name.endswith((".h", ".hpp", ".cpp", ".cxx", ".cc")):
                continue
            path = os.path.join(root, name)
            rel = os.path.relpath(path, src).replace(os.sep, "/")
            top, is_qt = place(rel)
            if top and top not in FLOOR_OF:
                faults.append(f"{rel}:1: folder '{top}' has no place in the floor order")
                continue
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    target = m.group(1)
                    beside = os.path.normpath(os.path.join(root, target))
                    if os.path.exists(beside):
                        target_rel = os.path.relpath(beside, src).replace(os.sep, "/")
                    elif os.path.isdir(os.path.join(src, target.split("/")[0])) and "/" in target:
                        target_rel = os.path.normpath(target).replace(os.sep, "/")
                    else:
                        continue  # a library header, not ours
                    if target_rel.startswith("../"):
                        faults.append(f"{rel}:{number}: includes \"{target}\" from outside src/")
                        continue
                    to_top, to_qt = place(target_rel)
                    where = f"{rel}:{number}: includes \"{target}\""
                    if to_top not in FLOOR_OF:
                        if to_top:
                            faults.append(f"{where}: folder '{to_top}' has no place in the floor order")
                        continue
                    if to_qt and not is_qt:
                        faults.append(f"{where}: a file outside the Qt side includes a Qt header")
                    elif to_top != top and FLOOR_OF[to_top] >= FLOOR_OF.get(top, -1):
                        faults.append(f"{where}: '{top}' may not include '{to_top}'")
    return faults


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    if not os.path.isdir(argv[1]):
        print(f"check_layers: no folder {argv[1]}", file=sys.stderr)
        return 2
    faults = check(argv[1])
    for fault in faults:
        print(fault)
    if faults:
        print(f"check_layers: {len(faults)} include(s) against the folder order", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
