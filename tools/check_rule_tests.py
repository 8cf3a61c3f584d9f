#!/usr/bin/env python3
"""Check that every test and every function a module's rule statement names exists.

Usage: check_rule_tests.py [--sources SRC_DIR] TESTS_DIR MODULE...

A module of rules states them in the comment at its top, each followed by
the tests that hold it, written suite.name (a "Disks/" or other
instantiation prefix is allowed). This reads that leading comment of each
MODULE, takes every suite.name in it and looks for the test in the sources
under TESTS_DIR (TEST, TEST_F, TEST_P). Prints one line per test named but
not found (module: suite.name) and exits 1 if there is any, or if a
statement names no test at all (its comment was moved or reworded).

A rule may also name the functions that carry it out, on a line of their
own after an arrow: "//   → KinOf, TExportPlacing::ForeignNoted". Each name
(a function, or Class::Step for a member defined outside its class) must be
defined in a .cpp or .h under SRC_DIR: a name that is only declared, called
or commented there is reported (module: → name).
"""
import os
import re
import sys

# suite.name as the statements write them: both parts start with a capital,
# so "Machine.ini", "SettingsText.cpp" and "IniFile.*" are no test names.
NAMED = re.compile(r"\b((?:[A-Za-z]+/)?[A-Z][A-Za-z0-9]*)\.([A-Z][A-Za-z0-9_]*)\b")
DEFINED = re.compile(r"\b(?:TEST|TEST_F|TEST_P)\s*\(\s*(\w+)\s*,\s*(\w+)\s*\)")
# "//   → Name, Class::Step": the functions a rule names.
MARKED = re.compile(r"^\s*//\s*\u2192(.*)$")
FUNCTION_NAME = re.compile(r"^[A-Za-z_]\w*(?:::[A-Za-z_]\w*)?$")
# The head of a definition: at the start of a line, a return type (words,
# templates, pointers, references) and then the (qualified) name and "(".
HEAD = re.compile(r"^[ \t]*((?:[\w:<>,*&~]+[ \t*&]+)+)((?:[A-Za-z_]\w*::)*[A-Za-z_]\w*)\s*\(", re.MULTILINE)
NOT_A_TYPE = {"return", "else", "new", "delete", "throw", "case", "goto", "co_return", "co_yield", "sizeof"}
# What may stand between a definition's parameters and its body.
BODY = re.compile(r"\s*(?:(?:const|noexcept|override|final|&|&&)\s*)*(?:->[^;{]+)?\{")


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


def named_functions(path):
    """(line of the statement, name) of every function it names after an arrow; None for an unreadable name."""
    named = []
    for line in leading_comment(path).splitlines():
        m = MARKED.match(line)
        if not m:
            continue
        for name in m.group(1).split(","):
            name = name.strip()
            named.append((line.strip(), name if FUNCTION_NAME.match(name) else None))
    return named


def without_comments(text):
    """The text with its comments blanked (a definition commented out is none)."""
    return re.sub(r"//[^\n]*|/\*.*?\*/", lambda m: re.sub(r"[^\n]", " ", m.group(0)), text, flags=re.DOTALL)


def closing_paren(text, at):
    """The index after the ")" that closes the "(" at `at`; None where it does not close."""
    depth = 0
    for i in range(at, len(text)):
        if text[i] == "(":
            depth += 1
        elif text[i] == ")":
            depth -= 1
            if depth == 0:
                return i + 1
    return None


def source_texts(folder, endings):
    """The text of every file under the folder whose name ends in one of `endings`."""
    for root, dirs, files in os.walk(folder):
        dirs.sort()
        for name in sorted(files):
            if name.endswith(endings):
                with open(os.path.join(root, name), encoding="utf-8", errors="replace") as f:
                    yield f.read()


def defined_functions(sources_dir):
    """The name of every function defined under the folder (Class::name for a member defined outside its class)."""
    found = set()
    for text in source_texts(sources_dir, (".cpp", ".h", ".cc", ".hpp")):
        text = without_comments(text)
        for m in HEAD.finditer(text):
            if set(m.group(1).split()) & NOT_A_TYPE:
                continue
            end = closing_paren(text, m.end() - 1)
            if end is None or not BODY.match(text, end):
                continue
            parts = m.group(2).split("::")
            found.add("::".join(parts[-2:]))
    return found


def defined_tests(tests_dir):
    found = set()
    for text in source_texts(tests_dir, (".cpp", ".h")):
        found.update((m.group(1), m.group(2)) for m in DEFINED.finditer(text))
    return found


def main(argv):
    sources = None
    if len(argv) > 2 and argv[1] == "--sources":
        sources = argv[2]
        argv = argv[:1] + argv[3:]
    if len(argv) < 3:
        print(__doc__)
        return 2
    defined = defined_tests(argv[1])
    functions = defined_functions(sources) if sources else set()
    faults = []
    for module in argv[2:]:
        named = named_tests(module)
        if not named:
            faults.append(f"{module}: its statement names no test")
        faults.extend(f"{module}: {suite}.{name} is named but no test of that name exists"
                      for suite, name in sorted(named - defined))
        for line, function in named_functions(module):
            if function is None:
                faults.append(f"{module}: \u2192 names no function as written: {line}")
            elif sources is None:
                faults.append(f"{module}: \u2192 {function} is named but no --sources folder was given to find it in")
            elif function not in functions:
                faults.append(f"{module}: \u2192 {function} is named but defined nowhere under {sources}")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
