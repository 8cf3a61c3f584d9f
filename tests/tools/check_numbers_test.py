#!/usr/bin/env python3
"""Runs tools/check_numbers.py on small planted trees and checks its verdicts."""
import os
import subprocess
import sys
import tempfile

CHECKER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "check_numbers.py")

# (case name, {file: text}, expected exit code, texts the output must hold)
CASES = [
    ("snprintf with %.2f", {"machine/Out.cpp": 'void f(double v){ char b[9]; std::snprintf(b, sizeof b, "%.2f", v); }\n'},
     1, ["machine/Out.cpp:1:", "printf-family"]),
    ("format over two lines with a width",
     {"results/Page.cpp": 'void f(double v){\n  snprintf(buf, 9,\n           "x=%8.3lf mm", v);\n}\n'},
     1, ["results/Page.cpp:2:"]),
    ("%g and %e and %a", {"a/A.cpp": 'x(){ sprintf(b, "%g", 1.0); printf("%E", 1.0); fprintf(f, "%a", 1.0); }\n'},
     1, ["a/A.cpp:1:"]),
    ("sscanf of a double", {"orderdata/In.cpp": 'bool g(const char* t, double* d){ return sscanf(t, "%lf", d) == 1; }\n'},
     1, ["orderdata/In.cpp:1:", "scanf-family"]),
    ("strtod, atof, std::stod", {"shapes/R.cpp": "double a = strtod(t, 0);\ndouble b = atof(t);\ndouble c = std::stod(s);\n"},
     1, ["shapes/R.cpp:1:", "shapes/R.cpp:2:", "shapes/R.cpp:3:"]),
    ("a string stream", {"platform/S.cpp": "#include <sstream>\nstd::ostringstream os;\n"},
     1, ["platform/S.cpp:1:", "platform/S.cpp:2:"]),
    ("float manipulators", {"ui/W.cpp": "out << std::fixed << std::setprecision(2) << v;\n"}, 1, ["ui/W.cpp:1:"]),
    ("the number helpers may do it",
     {"platform/NumberText.cpp": 'void f(){ snprintf(b, 9, "%.*f", 2, v); strtod(t, 0); }\n'}, 0, []),
    ("whole numbers, hex, %% and comments pass",
     {"machine/B.cpp": '// snprintf(b, 9, "%.2f", v) was the old way\n'
                       '/* strtod( */ void f(){ snprintf(b, 9, "%03d-%llX", n, m); snprintf(b, 9, "100%%f"); }\n'
                       'const char* t = "strtod(";\n'}, 0, []),
]


def run_case(name, files, expected_rc, expected_texts):
    with tempfile.TemporaryDirectory() as top:
        src = os.path.join(top, "src")
        for rel, text in files.items():
            path = os.path.join(src, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
        done = subprocess.run([sys.executable, CHECKER, src], capture_output=True, text=True)
    problems = []
    if done.returncode != expected_rc:
        problems.append(f"exit code {done.returncode}, expected {expected_rc}")
    for text in expected_texts:
        if text not in done.stdout:
            problems.append(f"output lacks {text!r}")
    for p in problems:
        print(f"FAIL [{name}]: {p}\n--- output ---\n{done.stdout}{done.stderr}")
    return not problems


def main():
    ok = all([run_case(*case) for case in CASES])
    print("check_numbers: all cases pass" if ok else "check_numbers: some cases fail")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
