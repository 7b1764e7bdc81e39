/*
 * Answers an authorization request with a log message and nothing more, sent through the event
 * aggregator.
 */
#include "zorva/platform/Player.hpp"

#include "zorva/kernel/Events.hpp"

namespace zorva {

DecoyPlayer::DecoyPlayer(std::shared_ptr<IEventAggregator> bus) : eventAggregator(std::move(bus)) {}

void DecoyPlayer::InvokeAuthorization() {
  eventAggregator->Publish(LoggerSharedEvent::CreateMessage(*this, "InvokeAuthorization is called."));
}

}  // namespace zorva
