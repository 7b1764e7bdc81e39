// TensionBed: the music under a match, a low drone that thickens as the
// match goes on. The first layer sounds from the start; SetLevel(n) brings in
// the next n layers (the page milestones raise it), each fading in to the
// volume its source was given in the scene, and fading out again if the level
// drops. Every layer loops for as long as the bed lives, silent or not, so a
// layer that joins is in step with the others.
//
// As the bed thickens, the sources in `ducked` (the wind) give way to it:
// at level n each fades to its scene volume times duckGains[n] (1 past the
// end of the list), at the same pace as the layers.
//
// Now and then the bed holds its breath: every lullMinGap to lullMaxGap
// seconds (real time, drawn from a source of its own seeded by lullSeed, so
// the game's random draws are untouched) the layers over the drone sink to
// lullGain of their volume for lullSeconds, fading out and back over
// lullFadeSeconds, and the drone and the ducked sources fall back with them
// (the drone to the square root of that, the ducked to its power 0.75). A lullGain of 1 (the default) means
// no lulls.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/Component.hpp"
#include "engine/Random.hpp"

namespace engine {
class AudioSource;
}

namespace game {

class TensionBed final : public engine::Component {
 public:
  std::vector<engine::AudioSource*> layers;  // the bed first, then each layer in the order it joins
  int level = 0;                             // layers sounding over the bed
  float fadeSeconds = 4.0f;                  // a layer comes in or goes out over this long (real time)
  std::vector<engine::AudioSource*> ducked;  // sources that give way as the level rises
  std::vector<float> duckGains;              // per level, of each ducked source's scene volume
  float lullGain = 1.0f;
  float lullSeconds = 4.0f;
  float lullFadeSeconds = 1.5f;
  float lullMinGap = 15.0f, lullMaxGap = 30.0f;
  std::int64_t lullSeed = 1;
  engine::AudioSource* yieldTo = nullptr;
  float yieldFrom = 0.6f;
  float yieldDepth = 0.0f;  // 0: the bed never gives way

  // Clamped to the layers there are.
  void SetLevel(int value);
  // The volume layer `index` fades to: its scene volume when it is in, 0 when not.
  float TargetVolume(std::size_t index) const;
  // What the ducked sources are turned to at the current level, of their scene volume.
  float DuckGain() const;
  // Where the lull is: 1 outside one, down to lullGain inside; the layers over
  // the drone sound at their faded volume times this, the drone at its square
  // root, the ducked sources at its power 0.75.
  float LullLevel() const { return lullLevel_; }
  bool InLull() const { return lullLeft_ > 0.0f; }
  // What the bed is turned to for yieldTo now: 1, down to 1 - yieldDepth.
  float YieldLevel() const;

  void Start() override;
  void Update() override;

 private:
  std::vector<float> fullVolumes_;
  std::vector<float> faded_;  // each layer's volume before the lull
  std::vector<float> duckedVolumes_;
  engine::RandomSource lullRandom_;
  float lullLevel_ = 1.0f;
  float untilLull_ = 0.0f;  // seconds to the next lull
  float lullLeft_ = 0.0f;   // seconds of the current lull still to come
};

}  // namespace game
