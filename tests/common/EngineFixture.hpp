// Shared helpers for engine tests: a fresh engine per test, its log captured,
// and frames stepped at 60 Hz.
//
// The bodies are in EngineFixture.cpp, built once into each test program, so
// that this header needs the engine's classes by name only: a test file that
// reaches the engine through `engine_` (or makes EngineOptions) includes
// "engine/Engine.hpp" itself, and a change to Engine.hpp rebuilds only those.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Log.hpp"

namespace engine {
class Engine;
class World;
struct EngineOptions;
}  // namespace engine

namespace testing_support {

struct LogLine {
  engine::LogLevel level;
  std::string text;
};

// Collects every log line while it lives.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<std::string> Texts(engine::LogLevel level) const;
  bool Contains(engine::LogLevel level, std::string_view part) const;

  std::vector<LogLine> lines;

 private:
  int id_ = 0;
};

// A temporary folder removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::filesystem::path path;
};

class EngineTest : public ::testing::Test {
 protected:
  static constexpr double kStep = 1.0 / 60.0;

  // An engine made with DefaultOptions(), or with `options`.
  EngineTest();
  explicit EngineTest(const engine::EngineOptions& options);
  ~EngineTest() override;

  // A fixed random seed; everything else as the engine's defaults.
  static engine::EngineOptions DefaultOptions();

  void Frames(int n, double step = kStep);

  engine::World& world();

  LogCapture log_;

 private:
  // Made after the log capture and destroyed before it, so the engine's
  // shutdown lines are captured too.
  std::unique_ptr<engine::Engine> ownedEngine_;

 protected:
  engine::Engine& engine_;
};

}  // namespace testing_support
