// Reporting named events to an analytics back-end.
//
// DecoyEventsReporter only logs each report: "Report <name> called.",
// "Report <name> with status <Start|Complete|Fail> called." and, leaving the
// parameters out of the log, "Report <name> with dictionary called.".
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "zorva/kernel/EventAggregator.hpp"

namespace zorva {

// Where a reported process stands.
enum class EventStatus : std::int32_t { Start = 0, Complete = 1, Fail = 2 };

class IEventsReporter {
 public:
  // Named event parameters; any JSON value (number, text, bool, list, ...).
  using EventParameters = std::map<std::string, nlohmann::json>;

  virtual ~IEventsReporter() = default;
  // Reports that `eventName` happened.
  virtual void Report(const std::string& eventName) = 0;
  // Reports that the process `eventName` started, completed or failed.
  virtual void Report(const std::string& eventName, EventStatus eventStatus) = 0;
  // Reports `eventName` with named parameters.
  virtual void Report(const std::string& eventName, const EventParameters& eventParameters) = 0;
};

class DecoyEventsReporter final : public IEventsReporter {
 public:
  explicit DecoyEventsReporter(std::shared_ptr<IEventAggregator> eventAggregator);
  void Report(const std::string& eventName) override;
  void Report(const std::string& eventName, EventStatus eventStatus) override;
  void Report(const std::string& eventName, const EventParameters& eventParameters) override;

 private:
  void Log(const std::string& message);

  std::shared_ptr<IEventAggregator> eventAggregator;
};

}  // namespace zorva
