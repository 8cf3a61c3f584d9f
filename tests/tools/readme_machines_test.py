#!/usr/bin/env python3
"""The README's machine section names the tables of every program format the
machine writers produce, and warns that the G-code program (millimetres under
G20) is not for a standard controller."""
import os
import re
import sys

TOP = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")


def main():
    with open(os.path.join(TOP, "README.md"), encoding="utf-8") as f:
        readme = f.read()
    m = re.search(r"^## Machine programs[^\n]*\n(.*?)(?=^## )", readme, re.S | re.M)
    if not m:
        print("FAIL: README has no '## Machine programs' section")
        return 1
    section = m.group(1)
    faults = []
    for word in ["Bottero", "Champion", "IVACO", "Eagle", "CATCH", "MorningSun", "G-code", "N-numbered",
                 "comma-separated", "`.bot`", "`.Sia`", "`.gla`", "`.Cp!`", "`.g`", "`.NC`", "`.ort`"]:
        if word not in section:
            faults.append(f"the machine section does not name {word}")
    with open(os.path.join(TOP, "src", "machine", "PathFormats.cpp"), encoding="utf-8") as f:
        if '"G20"' not in f.read():
            faults.append("the G-code header no longer writes G20: update the README's warning")
    for needed in ["G20", "millimetres", "not for a standard CNC controller", "inches", "25.4"]:
        if needed not in section:
            faults.append(f"the G-code warning lacks {needed!r}")
    for fault in faults:
        print("FAIL:", fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
