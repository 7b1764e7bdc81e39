/*
 * Keeps a time scale, starting from the engine's current one, and announces changes on the bus.
 */
#include "zorva/time/Time.hpp"

#include "engine/Reflection.hpp"
#include "engine/Time.hpp"
#include "zorva/kernel/Enums.hpp"
#include "zorva/kernel/Events.hpp"

namespace zorva {

ENGINE_REGISTER_ENUM(HolidayType, {{"None", 0}, {"NewYear", 1}, {"Halloween", 2}, {"Easter", 3}});

EngineTimeScale::EngineTimeScale(std::shared_ptr<IEventAggregator> bus)
    : eventAggregator(std::move(bus)), scale(engine::Time::timeScale()) {}

// Publishes the log message before the TimeMasterEvent, and does not write the engine's own scale
// itself.
void EngineTimeScale::SetScale(float value) {
  scale = value;
  eventAggregator->Publish(
      LoggerSharedEvent::CreateMessage(*this, "Time scale set to " + NumberText(value) + "."));
  eventAggregator->Publish(TimeMasterEvent{scale});
}

}  // namespace zorva
