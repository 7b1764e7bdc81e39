/*
 * Tells what kind of device the game runs on. In the editor the answers come from the runtime
 * settings, so a device can be simulated there; elsewhere they come from the engine's platform and
 * device model.
 */
#include "zorva/device/DeviceInfo.hpp"

#include "engine/Application.hpp"
#include "zorva/settings/RuntimeSettings.hpp"

namespace zorva {

EngineDeviceInfo::EngineDeviceInfo(std::shared_ptr<RuntimeSettings> settings)
    : runtimeSettings(std::move(settings)) {}

bool EngineDeviceInfo::IsMobile() const {
  if (engine::Application::isEditor()) return runtimeSettings->EditorDeviceIsMobile;
  return engine::Application::isMobilePlatform();
}

// The override applies here only: ResolveDeviceType is static, reads no settings and maps an
// editor to its host computer.
DeviceType EngineDeviceInfo::Type() const {
  if (engine::Application::isEditor()) return runtimeSettings->EditorDeviceType;
  return ResolveDeviceType();
}

DeviceType EngineDeviceInfo::ResolveDeviceType() {
  using engine::RuntimePlatform;
  switch (engine::Application::platform()) {
    case RuntimePlatform::OSXEditor:
    case RuntimePlatform::OSXPlayer: return DeviceType::Computer_Mac;
    case RuntimePlatform::WindowsPlayer:
    case RuntimePlatform::WindowsEditor: return DeviceType::Computer_Windows;
    case RuntimePlatform::IPhonePlayer:
      // The engine reports iPads as iPhone players; only the model tells them apart.
      return engine::Application::deviceModel().find("iPad") != std::string::npos ? DeviceType::Mobile_IPad
                                                                                  : DeviceType::Mobile_IPhone;
    case RuntimePlatform::Android: return DeviceType::Mobile_Android;
    case RuntimePlatform::LinuxPlayer:
    case RuntimePlatform::LinuxEditor: return DeviceType::Computer_Linux;
    // WebGL names no device, so it leaves the switch and ends as Unknown, as does a value not
    // listed.
    case RuntimePlatform::WebGLPlayer: break;
  }
  return DeviceType::Unknown;
}

}  // namespace zorva
