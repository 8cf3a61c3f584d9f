#pragma once
// Where the tests read their fixtures and leave what a person may look at.
// The folders are compiled into one file (TestPaths.cpp), not given to every
// test file on its compile line: a define holding the tree's path made each
// compile differ between two clones, so a clone in another folder could
// reuse nothing from the compiler cache.

namespace vetrix::test {
// tests/data of this tree.
const char* TestDataDir();
// The build tree's test-output folder.
const char* TestOutputDir();
// data/ of this tree: the files installed beside the program.
const char* DefaultDataDir();
}  // namespace vetrix::test

#define VETRIX_TEST_DATA_DIR (::vetrix::test::TestDataDir())
#define VETRIX_TEST_OUTPUT_DIR (::vetrix::test::TestOutputDir())
#define VETRIX_DEFAULT_DATA_DIR (::vetrix::test::DefaultDataDir())
