#include "game/Footsteps.hpp"

#include <algorithm>
#include <cmath>

#include "engine/AudioSource.hpp"
#include "engine/FirstPersonController.hpp"
#include "engine/Reflection.hpp"
#include "engine/SynthClips.hpp"
#include "engine/Time.hpp"
#include "engine/Transform.hpp"

namespace game {
namespace {

// Faster than this over one frame is a jump of the body (a respawn, a scene
// placing it), not a step.
constexpr float kMaxStepSpeed = 15.0f;
// The clips are taken in this order (modulo their number): with four, none
// follows itself and the cycle is too long for the ear to pick out.
constexpr std::size_t kOrder[] = {0, 2, 1, 3, 2, 0, 3, 1};

}  // namespace

float Footsteps::Pace(float speed) const {
  if (controller == nullptr || controller->runSpeed <= controller->walkSpeed) return 0.0f;
  return std::clamp((speed - controller->walkSpeed) / (controller->runSpeed - controller->walkSpeed), 0.0f,
                    1.0f);
}

float Footsteps::StrideAt(float speed) const {
  return std::max(0.1f, walkStride + (runStride - walkStride) * Pace(speed));
}

float Footsteps::VolumeAt(float speed) const { return walkVolume + (runVolume - walkVolume) * Pace(speed); }

void Footsteps::Start() {
  if (audioSource == nullptr) audioSource = GetComponent<engine::AudioSource>();
}

void Footsteps::Update() {
  if (controller == nullptr) return;
  const engine::Vector3 now = controller->transform().position();
  const float dt = engine::Time::deltaTime();
  const bool placed = placed_;
  const engine::Vector3 last = last_;
  last_ = now;
  placed_ = true;
  if (!placed || dt <= 0.0f) return;  // paused: nothing moves and nothing sounds
  const float distance = std::hypot(now.x - last.x, now.z - last.z);
  const float speed = distance / dt;
  if (speed < minSpeed || speed > kMaxStepSpeed) {
    moving_ = false;
    return;
  }
  const float stride = StrideAt(speed);
  if (!moving_) {
    // Setting off: the first foot lands half a stride on.
    moving_ = true;
    travelled_ = 0.5f * stride;
  }
  travelled_ += distance;
  if (travelled_ >= stride) {
    travelled_ = std::fmod(travelled_, stride);
    Step(speed);
  }
}

void Footsteps::Step(float speed) {
  const bool left = steps % 2 == 0;
  transform().SetLocalPosition(
      {left ? -footSpan : footSpan, transform().localPosition().y, transform().localPosition().z});
  if (audioSource != nullptr && !clips.empty()) {
    const std::string& name =
        clips[kOrder[static_cast<std::size_t>(steps) % std::size(kOrder)] % clips.size()];
    audioSource->PlayOneShot(engine::SynthClips::Get(name), VolumeAt(speed));
  }
  ++steps;
}

ENGINE_REGISTER_COMPONENT(Footsteps) {
  type.Field("controller", &Footsteps::controller)
      .Field("audioSource", &Footsteps::audioSource)
      .Field("clips", &Footsteps::clips)
      .Field("walkStride", &Footsteps::walkStride)
      .Field("runStride", &Footsteps::runStride)
      .Field("walkVolume", &Footsteps::walkVolume)
      .Field("runVolume", &Footsteps::runVolume)
      .Field("minSpeed", &Footsteps::minSpeed)
      .Field("footSpan", &Footsteps::footSpan)
      .Field("steps", &Footsteps::steps);
}

}  // namespace game
