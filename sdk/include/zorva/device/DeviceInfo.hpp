// Device information: whether the game runs on a mobile device, and which.
//
// EngineDeviceInfo asks the engine on every read. Inside the editor it
// reports what the runtime settings simulate (EditorDeviceIsMobile,
// EditorDeviceType) instead, so desktop sessions can act as a phone.
#pragma once

#include <memory>

#include "zorva/kernel/SharedTypes.hpp"

namespace zorva {

class RuntimeSettings;

class IDeviceInfoState {
 public:
  virtual ~IDeviceInfoState() = default;
  // Whether the device is a phone or tablet.
  virtual bool IsMobile() const = 0;
  // The kind of device; Unknown where it cannot be told (web players).
  virtual DeviceType Type() const = 0;
};

class EngineDeviceInfo final : public IDeviceInfoState {
 public:
  explicit EngineDeviceInfo(std::shared_ptr<RuntimeSettings> runtimeSettings);
  // Editor: RuntimeSettings::EditorDeviceIsMobile; else the engine's mobile flag.
  bool IsMobile() const override;
  // Editor: RuntimeSettings::EditorDeviceType; else ResolveDeviceType().
  DeviceType Type() const override;
  // The engine's runtime platform as a DeviceType: macOS, Windows and Linux
  // players and editors are computers, Android is Mobile_Android, an iPhone
  // player is Mobile_IPad when the device model contains "iPad" (exact case)
  // and Mobile_IPhone otherwise; anything else, web players too, is Unknown.
  static DeviceType ResolveDeviceType();

 private:
  std::shared_ptr<RuntimeSettings> runtimeSettings;
};

}  // namespace zorva
