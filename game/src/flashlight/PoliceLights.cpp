// PoliceLights: a red and a blue light taking turns for ever, each lit for
// flashDuration seconds of scaled time.
#include "engine/Component.hpp"
#include "engine/Light.hpp"
#include "engine/Reflection.hpp"
#include "engine/Routine.hpp"

namespace game {

class PoliceLights final : public engine::Component {
 public:
  engine::Light* redLight = nullptr;
  engine::Light* blueLight = nullptr;
  float flashDuration = 0.5f;

  void Start() override { StartRoutine(FlashLights()); }

  engine::Routine FlashLights() {
    for (;;) {
      Switch(true);
      co_await engine::WaitSeconds{flashDuration};
      Switch(false);
      co_await engine::WaitSeconds{flashDuration};
    }
  }

 private:
  void Switch(bool red) {
    if (redLight) redLight->SetEnabled(red);
    if (blueLight) blueLight->SetEnabled(!red);
  }
};

ENGINE_REGISTER_COMPONENT(PoliceLights) {
  type.Field("redLight", &PoliceLights::redLight)
      .Field("blueLight", &PoliceLights::blueLight)
      .Field("flashDuration", &PoliceLights::flashDuration);
}

}  // namespace game
