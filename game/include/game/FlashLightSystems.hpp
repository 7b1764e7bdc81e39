// FlashLightSystems: the player's flashlight. F switches it (or a scene button
// through FlashLightControl), T uses a spare battery (or AddEnergy). While lit
// the charge falls by 1 a second and its bar turns from green to yellow to red;
// an empty charge darkens the light and locks the switch until a battery is used.
//
// Note the inverted switch flag: `isOn` true means the light is dark.
#pragma once

#include "engine/Component.hpp"
#include "engine/Math.hpp"

namespace engine {
class AudioSource;
class Image;
class Light;
class Slider;
class Text;
}  // namespace engine

namespace game {

class FlashLightSystems final : public engine::Component {
 public:
  engine::Light* light = nullptr;
  engine::AudioSource* flashLightAudio = nullptr;  // click on every switch
  engine::Slider* EnergySlider = nullptr;          // shows EnergyValue (range 0..100 in data)
  engine::Image* EnergyColor = nullptr;            // the bar's fill, coloured by charge
  engine::Text* BatteryCountText = nullptr;        // spare batteries
  int BatteryCount = 0;
  float EnergyValue = 100.0f;  // 0..100
  bool LockLight = false;      // set when the charge ran out; cleared by AddEnergy
  bool isOn = false;           // false: lit, true: dark

  // The bar colour for a charge: red up to 10, yellow up to 50, green above.
  static engine::Color BarColor(float energy);

  void Update() override;
  // Flips the light unless locked, and clicks.
  void FlashLightControl();
  // Uses one spare battery, if any: full charge, lock released, light unchanged.
  void AddEnergy();
  // Adds one spare battery and shows the new count.
  void TakeBattery();

 private:
  void ShowBatteryCount();
};

}  // namespace game
