// What nearly every test file reads, precompiled once per test program
// (tests/CMakeLists.txt): Google Test, the engine's main header and the
// standard headers the tests use most. Only headers that seldom change
// belong here, since a change to any of them rebuilds the program's every file.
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

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
