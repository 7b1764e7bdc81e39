// What nearly every test file reads, precompiled once per test program
// (tests/CMakeLists.txt): Google Test and the standard headers the tests use
// most. Only headers that never change with the project belong here: a change
// to any of them rebuilds the program's every file, so the project's own
// headers are each included by the files that use them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>
