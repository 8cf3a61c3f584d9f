#!/usr/bin/env python3
"""Check that every test a module's rule statement names exists.

Usage: check_rule_tests.py TESTS_DIR MODULE...

A module of rules states them in the comment at its top, each followed by
the tests that hold it, written suite.name (a "Disks/" or other
instantiation prefix is allowed). This reads that leading comment of each
MODULE, takes every suite.name in it and looks for the test in the sources
under TESTS_DIR (TEST, TEST_F, TEST_P). Prints one line per test named but
not found (module: suite.name) and exits 1 if there is any, or if a
statement names no test at all (its comment was moved or reworded).
"""
import os
import re
import sys

# suite.name as the statements write them: both parts start with a capital,
# so "Machine.ini", "SettingsText.cpp" and "IniFile.*" are no test names.
NAMED = re.compile(r"\b((?:[A-Za-z]+/)?[A-Z][A-Za-z0-9]*)\.([A-Z][A-Za-z0-9_]*)\b")
DEFINED = re.compile(r"\b(?:TEST|TEST_F|TEST_P)\s*\(\s*(\w+)\s*,\s*(\w+)\s*\)")


def leading_comment(path):
    """The comment lines at the top of a file, up to its first other line."""
    lines = []
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            if not line.lstrip().startswith("//"):
                break
            lines.append(line)
    return "".join(lines)


def named_tests(path):
    """(suite, name) of every test the statement names, without an instantiation prefix."""
    return {(m.group(1).split("/")[-1], m.group(2)) for m in NAMED.finditer(leading_comment(path))}


def defined_tests(tests_dir):
    found = set()
    for root, dirs, files in os.walk(tests_dir):
        dirs.sort()
        for name in sorted(files):
            if not name.endswith((".cpp", ".h")):
                continue
            with open(os.path.join(root, name), encoding="utf-8", errors="replace") as f:
                found.update((m.group(1), m.group(2)) for m in DEFINED.finditer(f.read()))
    return found


def main(argv):
    if len(argv) < 3:
        print(__doc__)
        return 2
    defined = defined_tests(argv[1])
    faults = []
    for module in argv[2:]:
        named = named_tests(module)
        if not named:
            faults.append(f"{module}: its statement names no test")
        faults.extend(f"{module}: {suite}.{name} is named but no test of that name exists"
                      for suite, name in sorted(named - defined))
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
