/*
 * Answers the game-ready signal with a log line on the event aggregator and does nothing else.
 */
#include "zorva/analytics/GameReady.hpp"

#include "zorva/kernel/Events.hpp"

namespace zorva {

DecoyGameReady::DecoyGameReady(std::shared_ptr<IEventAggregator> bus) : eventAggregator(std::move(bus)) {}

void DecoyGameReady::GameIsReady() {
  eventAggregator->Publish(LoggerSharedEvent::CreateMessage(*this, "GameIsReady called."));
}

}  // namespace zorva
