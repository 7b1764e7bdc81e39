// PoliceLights: a red and a blue light taking turns for ever, each lit for
// flashDuration seconds of scaled time.
//
// With the player's "Reduce flashing" on they fade into each other instead
// of snapping: both stay lit, their intensities following a cosine, so the
// turn takes the whole flashDuration and the colour never jumps. The choice
// is read when the component starts and followed at every change.
#include <cmath>
#include <numbers>
#include <utility>

#include "engine/Component.hpp"
#include "engine/Light.hpp"
#include "engine/Reflection.hpp"
#include "engine/Routine.hpp"
#include "engine/Time.hpp"
#include "game/ComfortSettings.hpp"

namespace game {

class PoliceLights final : public engine::Component {
 public:
  engine::Light* redLight = nullptr;
  engine::Light* blueLight = nullptr;
  float flashDuration = 0.5f;

  void Start() override {
    if (redLight) redIntensity_ = redLight->intensity;
    if (blueLight) blueIntensity_ = blueLight->intensity;
    Begin(ComfortSettings::IsOn(Comfort::ReduceFlashing));
    listener_ = ComfortSettings::AddListener([this](Comfort setting, float) {
      const bool fade = ComfortSettings::IsOn(Comfort::ReduceFlashing);
      if (setting == Comfort::ReduceFlashing && fade != fading_) Begin(fade);
    });
  }
  void OnDestroy() override { ComfortSettings::RemoveListener(std::exchange(listener_, 0)); }

  engine::Routine FlashLights() {
    for (;;) {
      Switch(true);
      co_await engine::WaitSeconds{flashDuration};
      Switch(false);
      co_await engine::WaitSeconds{flashDuration};
    }
  }

  // Red at full at the start, blue at full flashDuration later, and back.
  engine::Routine FadeLights() {
    for (double t = 0.0;; t += engine::Time::deltaTime()) {
      const double red = flashDuration > 0.0f
                             ? 0.5 + 0.5 * std::cos(std::numbers::pi * t / static_cast<double>(flashDuration))
                             : 0.5;
      Light(redLight, true, redIntensity_ * static_cast<float>(red));
      Light(blueLight, true, blueIntensity_ * static_cast<float>(1.0 - red));
      co_await engine::NextFrame{};
    }
  }

 private:
  void Begin(bool fade) {
    if (routine_) StopRoutine(routine_);
    fading_ = fade;
    routine_ = StartRoutine(fade ? FadeLights() : FlashLights());
  }
  void Switch(bool red) {
    Light(redLight, red, redIntensity_);
    Light(blueLight, !red, blueIntensity_);
  }
  static void Light(engine::Light* light, bool on, float intensity) {
    if (light == nullptr) return;
    light->SetEnabled(on);
    light->intensity = intensity;
  }

  float redIntensity_ = 1.0f, blueIntensity_ = 1.0f;  // as authored
  bool fading_ = false;
  engine::RoutineHandle routine_{};
  engine::ListenerId listener_ = 0;
};

ENGINE_REGISTER_COMPONENT(PoliceLights) {
  type.Field("redLight", &PoliceLights::redLight)
      .Field("blueLight", &PoliceLights::blueLight)
      .Field("flashDuration", &PoliceLights::flashDuration);
}

}  // namespace game
