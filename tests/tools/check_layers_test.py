#!/usr/bin/env python3
"""Runs tools/check_layers.py on small planted trees and checks its verdicts."""
import os
import subprocess
import sys
import tempfile

CHECKER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "check_layers.py")

# (case name, {file: text}, expected exit code, text every fault line list must hold)
CASES = [
    ("app included from shapes",
     {"shapes/Outline.cpp": '#include "shapes/Outline.h"\n\n#include "app/Application.h"\n',
      "shapes/Outline.h": "#pragma once\n", "app/Application.h": "#pragma once\n"},
     1, ["shapes/Outline.cpp:3:", "'shapes' may not include 'app'"]),
    ("platform reaching up to shapes",
     {"platform/Text.h": '#pragma once\n#include "shapes/Geometry.h"\n', "shapes/Geometry.h": ""},
     1, ["platform/Text.h:2:"]),
    ("core file including a Qt header of a lower floor",
     {"shapes/Edit.cpp": '#include "platform/qt/NumberEdit.h"\n', "platform/qt/NumberEdit.h": ""},
     1, ["shapes/Edit.cpp:1:", "Qt header"]),
    ("orderdata reaching up to results",
     {"orderdata/Operater.cpp": '#include "results/Graph_Control.h"\n', "results/Graph_Control.h": ""},
     1, ["orderdata/Operater.cpp:1:"]),
    ("a folder with no place in the order",
     {"misc/Thing.cpp": '#include "platform/Sink.h"\n', "platform/Sink.h": ""},
     1, ["misc/Thing.cpp", "no place"]),
    ("includes that follow the floors",
     {"ui/Main.cpp": '#include "app/Application.h"\n#include "results/qt/RemainMin.h"\n#include <QWidget>\n',
      "app/Application.h": '#include "orderdata/Session.h"\n',
      "orderdata/Session.h": '#include "optimiser/RunTables.h"\n#include "shapes/MachineSettings.h"\n',
      "optimiser/RunTables.h": '#include "platform/Sink.h"\n#include "RunLocal.h"\n',
      "optimiser/RunLocal.h": "", "shapes/MachineSettings.h": "", "platform/Sink.h": "",
      "results/qt/RemainMin.h": '#include "results/PageSet.h"\n#include "platform/qt/Canvas.h"\n#include "pugixml.hpp"\n',
      "results/PageSet.h": "", "platform/qt/Canvas.h": ""},
     0, []),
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
    if expected_rc == 0 and done.stdout:
        problems.append("faults reported for a clean tree")
    for p in problems:
        print(f"FAIL [{name}]: {p}\n--- output ---\n{done.stdout}{done.stderr}")
    return not problems


def main():
    ok = all([run_case(*case) for case in CASES])
    print("check_layers: all cases pass" if ok else "check_layers: some cases fail")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
