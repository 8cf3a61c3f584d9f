/*
 * Returns the folder paths given by the VETRIX_TREE_ defines compiled into this file.
 */
#include "common/TestPaths.h"

namespace vetrix::test {

const char* TestDataDir() { return VETRIX_TREE_TEST_DATA_DIR; }

const char* TestOutputDir() { return VETRIX_TREE_TEST_OUTPUT_DIR; }

const char* DefaultDataDir() { return VETRIX_TREE_DEFAULT_DATA_DIR; }

}  // namespace vetrix::test
