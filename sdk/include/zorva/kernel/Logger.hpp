// The logger: the one module that writes SDK log lines to the engine log.
//
// Modules publish LoggerSharedEvent records; the selected logger hears them
// and writes "Source: message" at info, warning or error level. EngineLogger
// writes to the engine log; DecoyLogger discards everything and does not even
// listen. Inside the editor (--editor) the source is wrapped in rich-text
// markers, and nothing is written when the runtime settings' EditorLogger is off.
#pragma once

#include <memory>
#include <string>

#include "zorva/kernel/EventAggregator.hpp"
#include "zorva/kernel/Events.hpp"

namespace zorva {

class RuntimeSettings;

class ILogger {
 public:
  virtual ~ILogger() = default;
  virtual void Message(const std::string& source, const std::string& message) = 0;
  virtual void Warning(const std::string& source, const std::string& message) = 0;
  virtual void Error(const std::string& source, const std::string& message) = 0;

  // With a source object: its most-derived class names the line.
  template <LogSourceObject T>
  void Message(const T& source, const std::string& message) {
    Message(ClassNameOf(typeid(source)), message);
  }
  template <LogSourceObject T>
  void Warning(const T& source, const std::string& message) {
    Warning(ClassNameOf(typeid(source)), message);
  }
  template <LogSourceObject T>
  void Error(const T& source, const std::string& message) {
    Error(ClassNameOf(typeid(source)), message);
  }
};

class EngineLogger final : public ILogger, public ISubscriber<LoggerSharedEvent> {
 public:
  EngineLogger(std::shared_ptr<IEventAggregator> eventAggregator,
               std::shared_ptr<RuntimeSettings> runtimeSettings);
  ~EngineLogger() override;
  EngineLogger(const EngineLogger&) = delete;
  EngineLogger& operator=(const EngineLogger&) = delete;

  using ILogger::Error;
  using ILogger::Message;
  using ILogger::Warning;
  void Message(const std::string& source, const std::string& message) override;
  void Warning(const std::string& source, const std::string& message) override;
  void Error(const std::string& source, const std::string& message) override;

  // Message gives info, Warning gives warning, anything else error.
  void OnEvent(LoggerSharedEvent loggerSharedEvent) override;

  std::string editorPrefix = "<color=white><b>";
  std::string editorPostfix = "</b></color>";

 private:
  void Write(EventType level, const std::string& source, const std::string& message);

  std::shared_ptr<IEventAggregator> eventAggregator;
  std::shared_ptr<RuntimeSettings> runtimeSettings;
};

class DecoyLogger final : public ILogger {
 public:
  using ILogger::Error;
  using ILogger::Message;
  using ILogger::Warning;
  void Message(const std::string&, const std::string&) override {}
  void Warning(const std::string&, const std::string&) override {}
  void Error(const std::string&, const std::string&) override {}
};

}  // namespace zorva
