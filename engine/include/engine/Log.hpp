// The engine log: one line at a time at info, warning or error level.
//
// Every line goes to each attached sink in attachment order; with no sink
// attached, lines go to standard error. The program attaches its console and
// `--log` file sinks; tests attach a capture (see engine/testing/LogCapture.hpp).
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

// "info", "warning" or "error": the level as written in log files.
const char* ToString(LogLevel level);

class Log {
 public:
  using Sink = std::function<void(LogLevel, std::string_view)>;

  static void Info(std::string_view text);
  static void Warning(std::string_view text);
  static void Error(std::string_view text);
  static void Write(LogLevel level, std::string_view text);

  // Attaches a sink and returns its id for Detach.
  static int Attach(Sink sink);
  static void Detach(int id);
};

}  // namespace engine
