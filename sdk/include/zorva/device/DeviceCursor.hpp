// The cursor: visibility and lock as the game asks for them.
//
// EngineDeviceCursor keeps the requested state, applies it to the engine's
// cursor and announces it (CursorMasterEvent); it logs nothing.
#pragma once

#include <memory>

#include "engine/Application.hpp"
#include "zorva/kernel/EventAggregator.hpp"

namespace zorva {

class IDeviceCursorState {
 public:
  virtual ~IDeviceCursorState() = default;
  virtual bool CursorVisible() const = 0;
  virtual void SetCursorVisible(bool visible) = 0;
  virtual engine::CursorLockMode CursorLock() const = 0;
  virtual void SetCursorLock(engine::CursorLockMode mode) = 0;
};

class EngineDeviceCursor final : public IDeviceCursorState {
 public:
  // Starts from the engine cursor's current state.
  explicit EngineDeviceCursor(std::shared_ptr<IEventAggregator> eventAggregator);
  bool CursorVisible() const override { return cursorVisible; }
  void SetCursorVisible(bool visible) override;
  engine::CursorLockMode CursorLock() const override { return cursorLockMode; }
  void SetCursorLock(engine::CursorLockMode mode) override;

 private:
  bool cursorVisible = true;
  engine::CursorLockMode cursorLockMode = engine::CursorLockMode::None;
  std::shared_ptr<IEventAggregator> eventAggregator;
};

}  // namespace zorva
