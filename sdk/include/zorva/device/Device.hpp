// The device module: information, cursor and browser behind one interface.
//
// DeviceFacade forwards every member to the part that implements it and adds
// nothing of its own.
#pragma once

#include <memory>
#include <string>

#include "zorva/device/DeviceBrowser.hpp"
#include "zorva/device/DeviceCursor.hpp"
#include "zorva/device/DeviceInfo.hpp"

namespace zorva {

// Merges three independent interfaces into one type, so a holder of IDevice can pass it wherever a
// single part is expected. The facade keeps no device state: reads and writes go straight to the
// injected parts.
class IDevice : public IDeviceInfoState, public IDeviceCursorState, public IDeviceBrowser {};

class DeviceFacade final : public IDevice {
 public:
  // All three pointers must be non-null, because the forwarding members dereference them
  // unchecked. Inside each initializer the name means the parameter, so the move empties the
  // argument, not the member.
  DeviceFacade(std::shared_ptr<IDeviceInfoState> deviceInfoState,
               std::shared_ptr<IDeviceCursorState> deviceCursorState,
               std::shared_ptr<IDeviceBrowser> deviceBrowser)
      : deviceInfoState(std::move(deviceInfoState)),
        deviceCursorState(std::move(deviceCursorState)),
        deviceBrowser(std::move(deviceBrowser)) {}

  bool IsMobile() const override { return deviceInfoState->IsMobile(); }
  DeviceType Type() const override { return deviceInfoState->Type(); }
  // With EngineDeviceCursor this is the last requested value, not a fresh read of the engine's
  // cursor.
  bool CursorVisible() const override { return deviceCursorState->CursorVisible(); }
  void SetCursorVisible(bool visible) override { deviceCursorState->SetCursorVisible(visible); }
  engine::CursorLockMode CursorLock() const override { return deviceCursorState->CursorLock(); }
  void SetCursorLock(engine::CursorLockMode mode) override { deviceCursorState->SetCursorLock(mode); }
  void OpenURL(const std::string& targetURL) override { deviceBrowser->OpenURL(targetURL); }

 private:
  // Shared ownership keeps each part alive at least as long as the facade.
  std::shared_ptr<IDeviceInfoState> deviceInfoState;
  std::shared_ptr<IDeviceCursorState> deviceCursorState;
  std::shared_ptr<IDeviceBrowser> deviceBrowser;
};

}  // namespace zorva
