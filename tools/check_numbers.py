#!/usr/bin/env python3
"""Check that no source in src/ writes or reads a floating-point number through
the C library's locale or through streams.

Usage: check_numbers.py SRC_DIR

The C library's numeric locale follows the session (the Qt application object
sets it), so "%f", strtod and a stream's << of a double write or read a comma
under a German session. Numbers go through the number helpers instead
(platform/NumberText: FloatToText, FixedPointText, TryTextToFloat), which are
the only files allowed to do so. Flagged:
  - a printf-family call whose format holds a floating conversion (%f %e %g %a);
  - a scanf-family call whose format holds one;
  - strtod/strtof/strtold/atof/wcstod and std::stod/stof/stold;
  - string streams, float stream manipulators and imbue.
Prints one line per finding (file:line: what) and exits 1 if there is any.
"""
import os
import re
import sys

# The number helpers themselves.
ALLOWED = {"platform/NumberText.cpp", "platform/NumberText.h"}

PRINTF = re.compile(r"\b(?:std::)?(?:v?s?n?printf|v?fprintf|v?asprintf|v?swprintf|v?wprintf|v?dprintf)\s*\(")
SCANF = re.compile(r"\b(?:std::)?(?:v?s?f?scanf|v?swscanf|v?wscanf|v?fwscanf)\s*\(")
FLOAT_CONVERSION = re.compile(r"%[-+ #0']*(?:\d+|\*)?(?:\.(?:\d+|\*)?)?(?:hh|h|ll|l|L|q|j|z|t)?[fFeEgGaA]")
PARSERS = re.compile(r"\b(?:std::)?(?:strtod|strtof|strtold|atof|wcstod|wcstof|wcstold|stod|stof|stold)\s*\(")
STREAMS = re.compile(
    r"#\s*include\s*<(?:sstream|strstream|iomanip)>"
    r"|\b(?:std::)?(?:basic_)?(?:o|i|w|wo|wi)?stringstream\b"
    r"|\bstd::(?:fixed|scientific|hexfloat|defaultfloat|setprecision|num_put|num_get)\b"
    r"|\.imbue\s*\(")


def strip_comments(text):
    """The text with comments blanked (line numbers kept); string literals stay."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("\n" * text.count("\n", i, j))
            i = j
        elif c == '"' or c == "'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(text[i:j + 1])
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def call_text(text, start):
    """The text of a call from its opening parenthesis to the matching one."""
    depth = 0
    i = text.index("(", start)
    for j in range(i, len(text)):
        if text[j] == "(":
            depth += 1
        elif text[j] == ")":
            depth -= 1
            if depth == 0:
                return text[i:j + 1]
        elif text[j] == '"':
            k = j + 1
            while k < len(text) and text[k] != '"':
                k += 2 if text[k] == "\\" else 1
    return text[i:]


def literals(call):
    return "".join(m.group(1) for m in re.finditer(r'"((?:[^"\\\n]|\\.)*)"', call))


def findings_of(rel, text):
    text = strip_comments(text)
    found = []

    def line_of(pos):
        return text.count("\n", 0, pos) + 1

    for pattern, kind in ((PRINTF, "printf"), (SCANF, "scanf")):
        for m in pattern.finditer(text):
            fmt = literals(call_text(text, m.start())).replace("%%", "")
            if FLOAT_CONVERSION.search(fmt):
                found.append((line_of(m.start()), f"{kind}-family call with a floating-point conversion; "
                              "use FloatToText/FixedPointText/TryTextToFloat"))
    # Names inside string literals are text, not calls.
    code = re.sub(r'"(?:[^"\\\n]|\\.)*"', lambda m: '"' + " " * (len(m.group(0)) - 2) + '"', text)
    for m in PARSERS.finditer(code):
        found.append((line_of(m.start()), f"'{m.group(0).rstrip('( ')}' parses through the C locale; use TryTextToFloat"))
    for m in STREAMS.finditer(code):
        found.append((line_of(m.start()), f"'{m.group(0).strip()}': streams format numbers through a locale; "
                      "use the number helpers"))
    return sorted(found)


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
            if rel in ALLOWED:
                continue
            with open(path, encoding="utf-8", errors="replace") as f:
                text = f.read()
            for line, what in findings_of(rel, text):
                faults.append(f"{rel}:{line}: {what}")
    return faults


def main(argv):
    if len(argv) != 2:
        print(__doc__)
        return 2
    faults = check(argv[1])
    for f in faults:
        print(f)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
