/*
 * Stands in where addressables are not available: both calls publish an error and load or release
 * nothing.
 */
#include "zorva/remote/DecoyRemoteAddressables.hpp"

#include "zorva/kernel/Events.hpp"
#include "zorva/kernel/InvalidOperationException.hpp"

namespace zorva {

DecoyRemoteAddressables::DecoyRemoteAddressables(std::shared_ptr<IEventAggregator> eventAggregator)
    : eventAggregator(std::move(eventAggregator)) {
  if (!this->eventAggregator) throw ArgumentNullException("eventAggregator");
}

// A caller waiting for an outcome still gets one: onError, when set, runs before this returns, and
// onSuccess is never called.
void DecoyRemoteAddressables::ResolveAddressable(
    const std::string& /*addressablePath*/, std::function<void(std::shared_ptr<engine::Asset>)> /*onSuccess*/,
    std::function<void()> onError) {
  eventAggregator->Publish(LoggerSharedEvent::CreateError(*this, "Addressables are not available."));
  if (onError) onError();
}

// There is no callback here, so the published error is the sole sign that nothing was released.
void DecoyRemoteAddressables::ReleaseAddressable(const std::string& /*addressablePath*/) {
  eventAggregator->Publish(LoggerSharedEvent::CreateError(*this, "Addressables are not available."));
}

}  // namespace zorva
