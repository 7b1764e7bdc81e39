// Shared helpers for engine tests: a fresh engine per test, its log captured,
// and frames stepped at 60 Hz.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/Engine.hpp"
#include "engine/Log.hpp"

namespace testing_support {

struct LogLine {
  engine::LogLevel level;
  std::string text;
};

// Collects every log line while it lives.
class LogCapture {
 public:
  // The handler holds this object's address, which is why copying is deleted below: a copy would
  // share the id and detach the same handler twice.
  LogCapture() {
    id_ = engine::Log::Attach([this](engine::LogLevel level, std::string_view text) {
      // The text arrives as a view, so it is copied to outlast the call.
      lines.push_back({level, std::string(text)});
    });
  }
  ~LogCapture() { engine::Log::Detach(id_); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<std::string> Texts(engine::LogLevel level) const {
    std::vector<std::string> out;
    for (const auto& l : lines)
      if (l.level == level) out.push_back(l.text);
    return out;
  }
  bool Contains(engine::LogLevel level, std::string_view part) const {
    for (const auto& l : lines)
      if (l.level == level && l.text.find(part) != std::string::npos) return true;
    return false;
  }

  std::vector<LogLine> lines;

 private:
  int id_ = 0;
};

// A temporary folder removed with the object.
class TempDir {
 public:
  TempDir() {
    // mkdtemp writes the unique name over the six X's in place, so it needs a writable string that
    // ends in them.
    std::string pattern = (std::filesystem::temp_directory_path() / "vrakel-test-XXXXXX").string();
    path = mkdtemp(pattern.data());
  }
  ~TempDir() {
    // With an error code the removal reports failure without throwing, which a destructor must not
    // do.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::filesystem::path path;
};

class EngineTest : public ::testing::Test {
 protected:
  static constexpr double kStep = 1.0 / 60.0;

  explicit EngineTest(engine::EngineOptions options = DefaultOptions()) : engine_(std::move(options)) {}

  static engine::EngineOptions DefaultOptions() {
    engine::EngineOptions o;
    // A fixed seed keeps random choices the same from run to run.
    o.seed = 1234;
    return o;
  }

  void Frames(int n, double step = kStep) {
    for (int i = 0; i < n; ++i) engine_.Frame(step);
  }

  engine::World& world() { return engine_.world(); }

  // Declared before the engine, so it is built first and destroyed last and also hears lines
  // logged at startup and shutdown.
  LogCapture log_;
  engine::Engine engine_;
};

}  // namespace testing_support
