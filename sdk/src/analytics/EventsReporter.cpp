/*
 * Takes analytics reports and turns each into a log line on the event aggregator, sending nothing
 * to an analytics service.
 */
#include "zorva/analytics/EventsReporter.hpp"

#include "engine/Reflection.hpp"
#include "zorva/kernel/Enums.hpp"
#include "zorva/kernel/Events.hpp"

namespace zorva {

// Ties each status to a name and a number for the engine's reflection.
ENGINE_REGISTER_ENUM(EventStatus, {{"Start", 0}, {"Complete", 1}, {"Fail", 2}});

DecoyEventsReporter::DecoyEventsReporter(std::shared_ptr<IEventAggregator> bus)
    : eventAggregator(std::move(bus)) {}

void DecoyEventsReporter::Log(const std::string& message) {
  eventAggregator->Publish(LoggerSharedEvent::CreateMessage(*this, message));
}

void DecoyEventsReporter::Report(const std::string& eventName) { Log("Report " + eventName + " called."); }

void DecoyEventsReporter::Report(const std::string& eventName, EventStatus eventStatus) {
  Log("Report " + eventName + " with status " + EnumName(eventStatus) + " called.");
}

// The parameters are not written out; the word "dictionary" marks that some were passed.
void DecoyEventsReporter::Report(const std::string& eventName, const EventParameters& /*eventParameters*/) {
  Log("Report " + eventName + " with dictionary called.");
}

}  // namespace zorva
