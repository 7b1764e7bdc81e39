/*
 * Runs a light on a draining charge: Update handles the two input actions, then drains the charge
 * and refreshes the bar while the light is lit. The flag isOn reads the other way round: false
 * means lit and draining, true means dark. At zero charge the light goes out and LockLight refuses
 * every toggle until AddEnergy spends a battery.
 */
#include "game/FlashLightSystems.hpp"

#include <algorithm>
#include <string>

#include "engine/AudioSource.hpp"
#include "engine/Input.hpp"
#include "engine/Light.hpp"
#include "engine/Reflection.hpp"
#include "engine/Time.hpp"
#include "engine/Ui.hpp"
#include "game/Actions.hpp"

namespace game {

namespace {
constexpr engine::Color kRed{1.0f, 0.0f, 0.0f, 1.0f};
constexpr engine::Color kYellow{1.0f, 0.92156863f, 0.015686275f, 1.0f};
constexpr engine::Color kGreen{0.0f, 1.0f, 0.0f, 1.0f};
}  // namespace

engine::Color FlashLightSystems::BarColor(float energy) {
  // Each bound belongs to the lower colour: 10 is red, 10.5 and 50 are yellow.
  if (energy <= 10.0f) return kRed;
  if (energy <= 50.0f) return kYellow;
  return kGreen;
}

void FlashLightSystems::Update() {
  if (engine::Input::GetActionDown(actions::Flashlight)) FlashLightControl();
  if (engine::Input::GetActionDown(actions::Battery)) AddEnergy();
  if (isOn) return;  // dark: the charge is kept

  // Drains one unit a second, so a full 100 lasts 100 seconds lit; the clamp stops a long frame
  // from going below 0.
  EnergyValue = std::clamp(EnergyValue - engine::Time::deltaTime(), 0.0f, 100.0f);
  if (EnergySlider) EnergySlider->SetValue(EnergyValue);
  if (EnergyColor) EnergyColor->color = BarColor(EnergyValue);
  if (EnergyValue <= 0.0f) {
    // Toggle before locking: with LockLight already set the call would return early and leave the
    // light lit.
    FlashLightControl();
    LockLight = true;
  }
}

void FlashLightSystems::FlashLightControl() {
  if (LockLight) return;
  const bool wasOn = isOn;
  isOn = !isOn;
  // The old isOn is the light's new state: going from false to true disables it.
  if (light) light->SetEnabled(wasOn);
  if (flashLightAudio) flashLightAudio->Play();
}

// Refills to 100 whatever charge was left, but doesn't relight: after running out, it takes
// another toggle.
void FlashLightSystems::AddEnergy() {
  if (BatteryCount < 1) return;
  EnergyValue = 100.0f;
  // The bar is set here because Update doesn't touch it while the light is dark.
  if (EnergySlider) EnergySlider->SetValue(100.0f);
  LockLight = false;
  if (EnergyColor) EnergyColor->color = kGreen;
  --BatteryCount;
  ShowBatteryCount();
}

void FlashLightSystems::TakeBattery() {
  ++BatteryCount;
  ShowBatteryCount();
}

void FlashLightSystems::ShowBatteryCount() {
  if (BatteryCountText) BatteryCountText->text = std::to_string(BatteryCount);
}

ENGINE_REGISTER_COMPONENT(FlashLightSystems) {
  type.Field("light", &FlashLightSystems::light)
      .Field("flashLightAudio", &FlashLightSystems::flashLightAudio)
      .Field("EnergySlider", &FlashLightSystems::EnergySlider)
      .Field("EnergyColor", &FlashLightSystems::EnergyColor)
      .Field("BatteryCountText", &FlashLightSystems::BatteryCountText)
      .Field("BatteryCount", &FlashLightSystems::BatteryCount)
      .Field("EnergyValue", &FlashLightSystems::EnergyValue)
      .Field("LockLight", &FlashLightSystems::LockLight)
      .Field("isOn", &FlashLightSystems::isOn)
      .Method("FlashLightControl", &FlashLightSystems::FlashLightControl)
      .Method("AddEnergy", &FlashLightSystems::AddEnergy)
      .Method("TakeBattery", &FlashLightSystems::TakeBattery);
}

}  // namespace game
