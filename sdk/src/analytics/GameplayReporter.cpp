/*
 * Records the start and stop of gameplay as log lines only; no state is kept, so calls may repeat
 * or come unpaired.
 */
#include "zorva/analytics/GameplayReporter.hpp"

#include "zorva/kernel/Events.hpp"

namespace zorva {

DecoyGameplayReporter::DecoyGameplayReporter(std::shared_ptr<IEventAggregator> bus)
    : eventAggregator(std::move(bus)) {}

void DecoyGameplayReporter::GameplayStart() {
  eventAggregator->Publish(LoggerSharedEvent::CreateMessage(*this, "GameplayStart called."));
}

void DecoyGameplayReporter::GameplayStop() {
  eventAggregator->Publish(LoggerSharedEvent::CreateMessage(*this, "GameplayStop called."));
}

}  // namespace zorva
