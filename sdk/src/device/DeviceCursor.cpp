/*
 * Applies cursor visibility and lock mode to the engine and keeps a copy of both, read from the
 * engine at construction. Each setter publishes the pair, so subscribers get the full cursor state
 * whichever half changed.
 */
#include "zorva/device/DeviceCursor.hpp"

#include "zorva/kernel/Events.hpp"

namespace zorva {

EngineDeviceCursor::EngineDeviceCursor(std::shared_ptr<IEventAggregator> bus)
    : cursorVisible(engine::Cursor::visible()),
      cursorLockMode(engine::Cursor::lockState()),
      eventAggregator(std::move(bus)) {}

void EngineDeviceCursor::SetCursorVisible(bool visible) {
  cursorVisible = visible;
  engine::Cursor::SetVisible(visible);
  eventAggregator->Publish(CursorMasterEvent{cursorVisible, cursorLockMode});
}

void EngineDeviceCursor::SetCursorLock(engine::CursorLockMode mode) {
  cursorLockMode = mode;
  engine::Cursor::SetLockState(mode);
  eventAggregator->Publish(CursorMasterEvent{cursorVisible, cursorLockMode});
}

}  // namespace zorva
