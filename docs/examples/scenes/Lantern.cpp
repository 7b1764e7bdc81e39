/*
 * Start launches Burn, a routine that toggles the flame on a timer, puts it out and raises
 * onBurnedOut. Relight lights the flame again but starts no new burn, and the registration exposes
 * the fields and Relight by name.
 */
#include "scenes/Lantern.hpp"

#include "engine/Engine.hpp"
#include "engine/GameObject.hpp"
#include "engine/Reflection.hpp"
#include "engine/Routine.hpp"
#include "engine/Transform.hpp"
#include "engine/World.hpp"

namespace docs_examples {

void Lantern::Start() { StartRoutine(Burn()); }

engine::Routine Lantern::Burn() {
  for (int i = 0; i < flickers; ++i) {
    co_await engine::WaitSeconds{flickerSeconds};  // scaled time: stops while the game is paused
    if (flame != nullptr) flame->Toggle();
  }
  // From a lit start the default four toggles end lit, so the flame is switched off outright.
  if (flame != nullptr) flame->SetEnabled(false);
  onBurnedOut.Invoke();
}

void Lantern::Relight() {
  if (flame != nullptr) flame->SetEnabled(true);
  if (moth != nullptr) {
    engine::Engine::Get().world().Instantiate(*moth, transform().position() + engine::Vector3{0, 1, 0},
                                              engine::IdentityRotation());
    ++fliesDrawn;
  }
}

// [register]
ENGINE_REGISTER_COMPONENT(Lantern) {
  // fliesDrawn is left out, so it isn't a registered field.
  type.Field("flame", &Lantern::flame)
      .Field("flickerSeconds", &Lantern::flickerSeconds)
      .Field("flickers", &Lantern::flickers)
      .Field("onBurnedOut", &Lantern::onBurnedOut)
      .Field("moth", &Lantern::moth)
      .Method("Relight", &Lantern::Relight);
}
// [register]

}  // namespace docs_examples
