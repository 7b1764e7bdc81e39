// GlitchComfort: puts the player's "Reduce flashing" on the glitch effect of
// its own object (the level's camera) when it starts, and again at every
// change, so a choice made in the pause panel shows on the next frame.
#include <utility>

#include "engine/Component.hpp"
#include "engine/GlitchEffect.hpp"
#include "engine/Reflection.hpp"
#include "game/ComfortSettings.hpp"

namespace game {

class GlitchComfort final : public engine::Component {
 public:
  void Start() override {
    Apply();
    listener_ = ComfortSettings::AddListener([this](Comfort setting, float) {
      if (setting == Comfort::ReduceFlashing) Apply();
    });
  }
  void OnDestroy() override { ComfortSettings::RemoveListener(std::exchange(listener_, 0)); }

 private:
  void Apply() {
    if (auto* glitch = GetComponent<engine::GlitchEffect>())
      glitch->SetReduceFlashing(ComfortSettings::IsOn(Comfort::ReduceFlashing));
  }
  engine::ListenerId listener_ = 0;
};

ENGINE_REGISTER_COMPONENT(GlitchComfort) {}

}  // namespace game
