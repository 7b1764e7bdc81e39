// Footsteps: the player's steps on the forest floor.
//
// It watches how far the controller's body actually travels over the ground
// (so walking into a trunk, standing still or a paused match makes no
// sound) and plays a step each stride. The stride lengthens from walkStride
// at the controller's walking speed to runStride at its running speed, so
// the cadence follows the speed: about two steps a second walking, three
// running. Running steps are louder. Its object sits at the feet and swaps
// from one foot to the other at each step.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/Component.hpp"
#include "engine/Math.hpp"

namespace engine {
class AudioSource;
class FirstPersonController;
}  // namespace engine

namespace game {

class Footsteps final : public engine::Component {
 public:
  engine::FirstPersonController* controller = nullptr;  // whose body walks
  engine::AudioSource* audioSource = nullptr;           // null: the one on this object
  std::vector<std::string> clips;                       // synthesised clips, taken in turn
  float walkStride = 1.25f;                             // metres a step at walking speed
  float runStride = 1.6f;                               // metres a step at running speed
  float walkVolume = 0.5f;
  float runVolume = 0.85f;
  float minSpeed = 0.3f;   // metres a second; slower counts as standing
  float footSpan = 0.15f;  // metres either side of the body's centre line
  int steps = 0;           // steps played so far

  // The stride and loudness at `speed` metres a second.
  float StrideAt(float speed) const;
  float VolumeAt(float speed) const;

  void Start() override;
  void Update() override;

 private:
  // 0 at walking speed (or slower), 1 at running speed (or faster).
  float Pace(float speed) const;
  void Step(float speed);

  engine::Vector3 last_{0.0f};
  bool placed_ = false;  // last_ holds a position
  bool moving_ = false;
  float travelled_ = 0.0f;  // metres since the last step
};

}  // namespace game
