#!/usr/bin/env python3
"""Runs tools/check_rule_tests.py on small planted trees and checks its verdicts."""
import os
import subprocess
import sys
import tempfile

CHECKER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "check_rule_tests.py")

STATEMENT = (
    "// How a thing is read (Machine.ini, IniFile.* in text_file_test.cpp).\n"
    "// 1. A rule (ReadThing, SettingsText.cpp).\n"
    "//    \u2192 ReadThing, TThingReader::TakeTheKey\n"
    "//     Things.AKeyIsRead,\n"
    "//     Disks/ThingSticks.AStickIsRead\n"
    "// 2. Another rule.\n"
    "//    \u2192 KeyOf\n"
    "//     Things.AKeyIsRead\n"
    "\n"
    "#include \"platform/Thing.h\"\n"
    "// Things.NamedBelowTheStatementIsNoRule\n"
    "// \u2192 NamedBelowTheStatementIsNoFunction\n"
    "bool ReadThing(const char* text,\n"
    "               int size) {\n"
    "  return KeyOf(text) != 0;\n"
    "}\n"
    "bool TThingReader::TakeTheKey(const std::string& line) const { return !line.empty(); }\n"
    "std::optional<int> KeyOf(const char* text) { return 1; }\n"
)
TESTS = ("TEST(Things, AKeyIsRead) {}\n"
         "TEST_P(ThingSticks, AStickIsRead) {}\n")

# (case name, {file under the top: text}, expected exit code, texts the output must hold)
CASES = [
    ("every named test exists", {"src/Thing.cpp": STATEMENT, "tests/thing_test.cpp": TESTS}, 0, []),
    ("a named test renamed",
     {"src/Thing.cpp": STATEMENT,
      "tests/thing_test.cpp": TESTS.replace("AKeyIsRead", "AKeyIsReadWhole")},
     1, ["src/Thing.cpp: Things.AKeyIsRead is named"]),
    ("a suite renamed under its instantiation prefix",
     {"src/Thing.cpp": STATEMENT,
      "tests/thing_test.cpp": TESTS.replace("ThingSticks", "ThingDisks")},
     1, ["ThingSticks.AStickIsRead"]),
    ("a named function renamed",
     {"src/Thing.cpp": STATEMENT.replace("bool ReadThing(", "bool ReadThingWhole("),
      "tests/thing_test.cpp": TESTS},
     1, ["src/Thing.cpp: \u2192 ReadThing is named but defined nowhere"]),
    ("a named step renamed",
     {"src/Thing.cpp": STATEMENT.replace("TThingReader::TakeTheKey(", "TThingReader::TakeTheValue("),
      "tests/thing_test.cpp": TESTS},
     1, ["\u2192 TThingReader::TakeTheKey is named"]),
    ("a named step that is another class's",
     {"src/Thing.cpp": STATEMENT.replace("TThingReader::TakeTheKey(", "TThingWriter::TakeTheKey("),
      "tests/thing_test.cpp": TESTS},
     1, ["\u2192 TThingReader::TakeTheKey is named"]),
    ("a named function only declared, called and commented",
     {"src/Thing.cpp": STATEMENT.replace("bool ReadThing(", "// bool ReadThing(const char*) {}\nbool Read(")
                                .replace("#include", "bool ReadThing(const char* text);\n#include"),
      "src/ThingUse.cpp": "bool Use() {\n  ReadThing(\"a\", 1);\n  return ReadThing(\"b\", 2);\n}\n",
      "tests/thing_test.cpp": TESTS},
     1, ["\u2192 ReadThing is named"]),
    ("a named function defined in another file of the sources",
     {"src/Thing.cpp": STATEMENT.replace("bool ReadThing(", "bool Read("),
      "src/ThingText.cpp": "bool ReadThing(const char* text, int size) { return true; }\n",
      "tests/thing_test.cpp": TESTS},
     0, []),
    ("an arrow followed by no function's name",
     {"src/Thing.cpp": STATEMENT.replace("\u2192 KeyOf", "\u2192 KeyOf()"),
      "tests/thing_test.cpp": TESTS},
     1, ["\u2192 names no function as written"]),
    ("a statement that names no test",
     {"src/Thing.cpp": "// How a thing is read.\n#include \"platform/Thing.h\"\n",
      "tests/thing_test.cpp": TESTS},
     1, ["names no test"]),
]


def run_case(name, files, expected_rc, expected_texts):
    with tempfile.TemporaryDirectory() as top:
        for rel, text in files.items():
            path = os.path.join(top, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
        done = subprocess.run([sys.executable, CHECKER, "--sources", os.path.join(top, "src"),
                               os.path.join(top, "tests"), os.path.join(top, "src", "Thing.cpp")],
                              capture_output=True, text=True)
    output = done.stdout.replace(top + os.sep, "")
    problems = []
    if done.returncode != expected_rc:
        problems.append(f"exit code {done.returncode}, expected {expected_rc}")
    for text in expected_texts:
        if text not in output:
            problems.append(f"output lacks {text!r}")
    if expected_rc == 0 and output:
        problems.append("faults reported where every named test exists")
    for p in problems:
        print(f"FAIL [{name}]: {p}\n--- output ---\n{output}{done.stderr}")
    return not problems


def main():
    results = [run_case(*case) for case in CASES]
    print(f"{sum(results)} of {len(results)} cases hold")
    return 0 if all(results) else 1


if __name__ == "__main__":
    sys.exit(main())
