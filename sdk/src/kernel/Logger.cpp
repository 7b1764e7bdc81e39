/*
 * Writes log lines to the engine log, whether they come from direct calls or as LoggerSharedEvent
 * on the bus; both paths end in Write. The constructor subscribes and the destructor unsubscribes,
 * so the bus is not left calling a destroyed logger.
 */
#include "zorva/kernel/Logger.hpp"

#include "engine/Application.hpp"
#include "engine/Log.hpp"
#include "engine/Reflection.hpp"
#include "zorva/settings/RuntimeSettings.hpp"

namespace zorva {

EngineLogger::EngineLogger(std::shared_ptr<IEventAggregator> eventAggregator,
                           std::shared_ptr<RuntimeSettings> runtimeSettings)
    : eventAggregator(std::move(eventAggregator)), runtimeSettings(std::move(runtimeSettings)) {
  // The this-> is needed: the parameter of the same name has been moved from and is null by now.
  this->eventAggregator->Subscribe<LoggerSharedEvent>(*this);
  // The markers colour the editor's console; a device log shows them raw.
  if (!engine::Application::isEditor()) {
    editorPrefix.clear();
    editorPostfix.clear();
  }
}

EngineLogger::~EngineLogger() { eventAggregator->Unsubscribe<LoggerSharedEvent>(*this); }

void EngineLogger::Message(const std::string& source, const std::string& message) {
  Write(EventType::Message, source, message);
}
void EngineLogger::Warning(const std::string& source, const std::string& message) {
  Write(EventType::Warning, source, message);
}
void EngineLogger::Error(const std::string& source, const std::string& message) {
  Write(EventType::Error, source, message);
}

// The event carries its own level and source name, so a sender needs only the bus and no pointer
// to the logger.
void EngineLogger::OnEvent(LoggerSharedEvent loggerSharedEvent) {
  Write(loggerSharedEvent.eventType, loggerSharedEvent.sourceName, loggerSharedEvent.message);
}

void EngineLogger::Write(EventType level, const std::string& source, const std::string& message) {
  // The setting silences the editor only. Outside the editor, or without settings, the line is
  // written.
  if (engine::Application::isEditor() && runtimeSettings && !runtimeSettings->EditorLogger) return;
  const std::string line = editorPrefix + source + editorPostfix + ": " + message;
  switch (level) {
    case EventType::Message: engine::Log::Info(line); break;
    case EventType::Warning: engine::Log::Warning(line); break;
    // Every type other than Message and Warning lands here, so an event of type Begin would be
    // logged as an error.
    default: engine::Log::Error(line); break;
  }
}

}  // namespace zorva
