// AmbienceSound: after a random delay, moves its own object to a random point
// on a circle around the player and plays one random ambient clip there, then
// schedules the next one, for as long as the component lives.
//
// Clips are named in data by the names the game registers them under (see
// game/GameClips.hpp):
//   "soundsFX": ["wind", "sting"]
//
// It draws its delays, angles and clips from the game's random source,
// unless `randomSeed` gives it a source of its own: a scene whose sounds must
// not change what a seeded run plays afterwards (the menu before a match)
// sets one.
//
// So that the night never repeats itself exactly, each sound also plays at a
// pitch between minPitch and maxPitch and a level between minVolume and
// maxVolume (of the source's volume). Those come from a source of their own
// (seeded by `variationSeed`), so varying them changes nothing else a seeded
// run draws.
#include <algorithm>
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
  float minPitch = 1.0f, maxPitch = 1.0f;
  float minVolume = 1.0f, maxVolume = 1.0f;
  std::int64_t variationSeed = 1;

  void Start() override {
    audioSource = GetComponent<engine::AudioSource>();
    if (randomSeed != 0) random_.emplace(static_cast<std::uint64_t>(randomSeed));
    variation_.Seed(static_cast<std::uint64_t>(variationSeed));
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
      // Pitch in equal steps of the ear (a ratio), level likewise.
      const float pitch = Between(minPitch, maxPitch), level = Between(minVolume, maxVolume);
      audioSource->PlayOneShot(engine::SynthClips::Get(soundsFX[static_cast<std::size_t>(pick)]), level,
                               pitch);
    }
    StartRandomSoundPlay();
  }

 private:
  template <class T>
  T Range(T min, T max) {
    return random_ ? random_->Range(min, max) : engine::Random::Range(min, max);
  }

  // Between two positive bounds, uniform in their ratio; the bound itself when
  // they are not both positive or come in the wrong order.
  float Between(float low, float high) {
    if (!(low > 0.0f) || !(high > low)) return std::max(low, 0.0f);
    return low * std::pow(high / low, variation_.Range(0.0f, 1.0f));
  }

  std::optional<engine::RandomSource> random_;
  engine::RandomSource variation_;
};

ENGINE_REGISTER_COMPONENT(AmbienceSound) {
  type.Field("Player", &AmbienceSound::Player)
      .Field("soundsFX", &AmbienceSound::soundsFX)
      .Field("minTime", &AmbienceSound::minTime)
      .Field("maxTime", &AmbienceSound::maxTime)
      .Field("radius", &AmbienceSound::radius)
      .Field("randomSeed", &AmbienceSound::randomSeed)
      .Field("minPitch", &AmbienceSound::minPitch)
      .Field("maxPitch", &AmbienceSound::maxPitch)
      .Field("minVolume", &AmbienceSound::minVolume)
      .Field("maxVolume", &AmbienceSound::maxVolume)
      .Field("variationSeed", &AmbienceSound::variationSeed)
      .Method("StartRandomSoundPlay", &AmbienceSound::StartRandomSoundPlay);
}

}  // namespace game
