// Lantern: a scene component written for docs/scenes.md. A lantern burns for
// a number of flickers, then goes out and raises its scene event; relighting
// it lets a moth (a template) fly in.
#pragma once

#include "engine/Component.hpp"
#include "engine/Light.hpp"
#include "engine/SceneEvent.hpp"
#include "engine/Template.hpp"

namespace docs_examples {

// [class]
class Lantern final : public engine::Component {
 public:
  engine::Light* flame = nullptr;          // a reference to another object's component
  float flickerSeconds = 0.5f;             // time between two flickers
  int flickers = 4;                        // how many before it goes out
  engine::SceneEvent onBurnedOut;          // calls authored in the scene
  const engine::Template* moth = nullptr;  // copied in when relit

  void Start() override;
  // Callable by name from scene events, messages and Invoke.
  void Relight();

  int fliesDrawn = 0;  // moths that came to the light

 private:
  engine::Routine Burn();
};
// [class]

}  // namespace docs_examples
