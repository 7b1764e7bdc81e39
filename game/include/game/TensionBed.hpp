// TensionBed: the music under a match, a low drone that thickens as the
// match goes on. The first layer sounds from the start; SetLevel(n) brings in
// the next n layers (the page milestones raise it), each fading in to the
// volume its source was given in the scene, and fading out again if the level
// drops. Every layer loops for as long as the bed lives, silent or not, so a
// layer that joins is in step with the others.
#pragma once

#include <vector>

#include "engine/Component.hpp"

namespace engine {
class AudioSource;
}

namespace game {

class TensionBed final : public engine::Component {
 public:
  std::vector<engine::AudioSource*> layers;  // the bed first, then each layer in the order it joins
  int level = 0;                             // layers sounding over the bed
  float fadeSeconds = 4.0f;                  // a layer comes in or goes out over this long (real time)

  // Clamped to the layers there are.
  void SetLevel(int value);
  // The volume layer `index` fades to: its scene volume when it is in, 0 when not.
  float TargetVolume(std::size_t index) const;

  void Start() override;
  void Update() override;

 private:
  std::vector<float> fullVolumes_;
};

}  // namespace game
