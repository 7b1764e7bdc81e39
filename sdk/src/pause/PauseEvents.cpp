/*
 * Turns the engine's focus and application-pause callbacks into shared pause events, each under
 * its own source, so that ending one does not end the other. It listens from construction to
 * destruction.
 */
#include "zorva/pause/PauseEvents.hpp"

#include "zorva/kernel/Events.hpp"

namespace zorva {

EnginePauseEvents::EnginePauseEvents(std::shared_ptr<IEventAggregator> bus,
                                     std::shared_ptr<IEventDispatcher> dispatcher)
    : eventAggregator(std::move(bus)), eventDispatcher(std::move(dispatcher)) {
  eventDispatcher->OnApplicationFocus().Add(Handler<bool>::Of<&EnginePauseEvents::OnApplicationFocus>(*this));
  eventDispatcher->OnApplicationPause().Add(Handler<bool>::Of<&EnginePauseEvents::OnApplicationPause>(*this));
}

EnginePauseEvents::~EnginePauseEvents() {
  // The handlers are bound to this object, so they must come off before it goes.
  eventDispatcher->OnApplicationFocus().Remove(
      Handler<bool>::Of<&EnginePauseEvents::OnApplicationFocus>(*this));
  eventDispatcher->OnApplicationPause().Remove(
      Handler<bool>::Of<&EnginePauseEvents::OnApplicationPause>(*this));
}

void EnginePauseEvents::OnApplicationFocus(bool focus) {
  // Inverted, because losing focus is what asks for a pause.
  eventAggregator->Publish(PauseSharedEvent::CreatePauseValue(EventSource::ApplicationFocus, !focus));
}

void EnginePauseEvents::OnApplicationPause(bool pause) {
  eventAggregator->Publish(PauseSharedEvent::CreatePauseValue(EventSource::ApplicationPause, pause));
}

}  // namespace zorva
