/*
 * Logs the address on the event aggregator, then hands it unchanged to the engine to open, so the
 * request is logged before the engine acts.
 */
#include "zorva/device/DeviceBrowser.hpp"

#include "engine/Application.hpp"
#include "zorva/kernel/Events.hpp"

namespace zorva {

EngineDeviceBrowser::EngineDeviceBrowser(std::shared_ptr<IEventAggregator> bus)
    : eventAggregator(std::move(bus)) {}

void EngineDeviceBrowser::OpenURL(const std::string& targetURL) {
  eventAggregator->Publish(LoggerSharedEvent::CreateMessage(*this, "Open URL " + targetURL + "."));
  engine::Application::OpenURL(targetURL);
}

}  // namespace zorva
