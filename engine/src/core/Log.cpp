/*
 * Passes each log line to all attached sinks, or to stderr while there are none. One mutex guards
 * the list, so lines from several threads go out one at a time.
 */
#include "engine/Log.hpp"

#include <cstdio>
#include <mutex>
#include <utility>
#include <vector>

namespace engine {
namespace {

struct Sinks {
  std::mutex mutex;  // lines may come from a helper thread (a download, a child watcher)
  std::vector<std::pair<int, Log::Sink>> sinks;
  int nextId = 1;
};

// Made on first use, so logging works even from the initialisers of other globals.
Sinks& TheSinks() {
  static Sinks sinks;
  return sinks;
}

}  // namespace

const char* ToString(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "error";
}

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

// Sinks run with the mutex held, so a sink must not log, attach or detach: that would lock it a
// second time.
void Log::Write(LogLevel level, std::string_view text) {
  Sinks& s = TheSinks();
  std::lock_guard lock(s.mutex);
  if (s.sinks.empty()) {
    std::fprintf(stderr, "%s: %.*s\n", ToString(level), static_cast<int>(text.size()), text.data());
    return;
  }
  for (auto& [id, sink] : s.sinks) sink(level, text);
}

int Log::Attach(Sink sink) {
  Sinks& s = TheSinks();
  std::lock_guard lock(s.mutex);
  int id = s.nextId++;
  s.sinks.emplace_back(id, std::move(sink));
  return id;
}

// Waits for a line being written by another thread. Ids are not reused, so an old id removes
// nothing.
void Log::Detach(int id) {
  Sinks& s = TheSinks();
  std::lock_guard lock(s.mutex);
  std::erase_if(s.sinks, [id](const auto& entry) { return entry.first == id; });
}

}  // namespace engine
