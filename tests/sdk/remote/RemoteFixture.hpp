// Shared by the remote-content tests: an engine whose assets folder is a
// temporary one, the bus and dispatcher the modules take, every SDK log line
// recorded, and frames run until a download has answered.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/EngineFixture.hpp"
#include "zorva/kernel/EventAggregator.hpp"
#include "zorva/kernel/EventDispatcher.hpp"
#include "zorva/kernel/Events.hpp"

namespace testing_support {

// Every LoggerSharedEvent, as "Source: message", by level.
struct LogRecorder : zorva::ISubscriber<zorva::LoggerSharedEvent> {
  void OnEvent(zorva::LoggerSharedEvent e) override { lines.push_back(e); }
  std::vector<std::string> Texts(zorva::EventType level) const {
    std::vector<std::string> out;
    for (const auto& l : lines)
      if (l.eventType == level) out.push_back(l.sourceName + ": " + l.message);
    return out;
  }
  std::vector<std::string> Messages() const { return Texts(zorva::EventType::Message); }
  std::vector<std::string> Errors() const { return Texts(zorva::EventType::Error); }
  std::vector<zorva::LoggerSharedEvent> lines;
};

// The temporary assets folder, as a base so that it exists before the engine.
struct TempAssetsDir {
  TempDir assets_;
};

class RemoteTest : protected TempAssetsDir, public EngineTest {
 protected:
  // The test options with `dir` as the assets folder.
  static engine::EngineOptions WithAssets(const std::filesystem::path& dir);
  RemoteTest();
  ~RemoteTest() override;

  // Runs frames until `done` holds, for at most a few seconds of real time
  // (the downloads run on threads of their own).
  bool RunUntil(const std::function<bool()>& done, double seconds = 10.0) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  std::shared_ptr<zorva::IEventAggregator> bus = std::make_shared<zorva::EventAggregator>();
  std::shared_ptr<zorva::IEventDispatcher> dispatcher = std::make_shared<zorva::EventDispatcher>();
  LogRecorder log;
};

}  // namespace testing_support
