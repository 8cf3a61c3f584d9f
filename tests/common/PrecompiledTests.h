// The headers nearly every test file reads, compiled once per build tree for
// all test programs of the core (tests/CMakeLists.txt): reading GoogleTest and
// the standard library again in every file cost more than compiling the tests.
// Only outside headers stand here; a change of our own headers rebuilds only
// the files that include them.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
