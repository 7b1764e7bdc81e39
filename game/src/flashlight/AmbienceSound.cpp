// AmbienceSound: after a random delay, moves its own object to a random point
// on a circle around the player and plays one random ambient clip there, then
// schedules the next one, for as long as the component lives.
//
// Clips are named in data by their synthesised names (see SynthClips):
//   "soundsFX": ["wind", "sting"]
//
// It draws its delays, angles and clips from the game's random source,
// unless `randomSeed` gives it a source of its own: a scene whose sounds must
// not change what a seeded run plays afterwards (the menu before a match)
// sets one.
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/AudioSource.hpp"
#include "engine/Component.hpp"
#include "engine/Random.hpp"
#include "engine/Reflection.hpp"
#include "engine/Routine.hpp"
#include "engine/SynthClips.hpp"
#include "engine/Transform.hpp"

namespace game {

class AmbienceSound final : public engine::Component {
 public:
  engine::Transform* Player = nullptr;
  std::vector<std::string> soundsFX;
  engine::AudioSource* audioSource = nullptr;  // taken from this object on start
  float minTime = 5.0f;
  float maxTime = 15.0f;
  float radius = 5.0f;
  std::int64_t randomSeed = 0;  // 0: the game's random source

  void Start() override {
    audioSource = GetComponent<engine::AudioSource>();
    if (randomSeed != 0) random_.emplace(static_cast<std::uint64_t>(randomSeed));
    StartRandomSoundPlay();
  }

  // Starts the next ambient routine with a delay between minTime and maxTime.
  void StartRandomSoundPlay() { StartRoutine(PlaySoundAfterDelay(Range(minTime, maxTime))); }

  engine::Routine PlaySoundAfterDelay(float delay) {
    co_await engine::WaitSeconds{delay};
    // The angle is drawn in degrees and used as radians, as the level was tuned.
    const float angle = Range(0.0f, 360.0f);
    if (Player) {
      const engine::Vector3 centre = Player->position();
      transform().SetPosition(
          {centre.x + std::sin(angle) * radius, centre.y, centre.z + std::cos(angle) * radius});
    }
    if (!soundsFX.empty() && audioSource) {
      const int pick = Range(0, static_cast<int>(soundsFX.size()));
      audioSource->PlayOneShot(engine::SynthClips::Get(soundsFX[static_cast<std::size_t>(pick)]));
    }
    StartRandomSoundPlay();
  }

 private:
  template <class T>
  T Range(T min, T max) {
    return random_ ? random_->Range(min, max) : engine::Random::Range(min, max);
  }

  std::optional<engine::RandomSource> random_;
};

ENGINE_REGISTER_COMPONENT(AmbienceSound) {
  type.Field("Player", &AmbienceSound::Player)
      .Field("soundsFX", &AmbienceSound::soundsFX)
      .Field("minTime", &AmbienceSound::minTime)
      .Field("maxTime", &AmbienceSound::maxTime)
      .Field("radius", &AmbienceSound::radius)
      .Field("randomSeed", &AmbienceSound::randomSeed)
      .Method("StartRandomSoundPlay", &AmbienceSound::StartRandomSoundPlay);
}

}  // namespace game
