/*
 * Gives static access to the listening state kept in the engine's audio object: master volume,
 * pause and a volume per group. Nothing is stored here.
 */
#include <algorithm>
#include <cmath>

#include "engine/Audio.hpp"
#include "engine/Engine.hpp"

namespace engine {

float AudioListener::volume() { return Engine::Get().audio().volume; }
void AudioListener::SetVolume(float volume) { Engine::Get().audio().volume = std::clamp(volume, 0.0f, 1.0f); }
bool AudioListener::pause() { return Engine::Get().audio().pause; }
void AudioListener::SetPause(bool pause) { Engine::Get().audio().pause = pause; }

// A value cast from outside the enumeration reads as full volume and sets nothing.
float AudioListener::groupVolume(AudioGroup group) {
  // A negative value becomes a huge index, so one upper bound covers both sides.
  const auto i = static_cast<std::size_t>(group);
  return i < kAudioGroupCount ? Engine::Get().audio().groupVolumes[i] : 1.0f;
}

void AudioListener::SetGroupVolume(AudioGroup group, float volume) {
  const auto i = static_cast<std::size_t>(group);
  // std::clamp would hand NaN through, since comparisons with it are false.
  if (i < kAudioGroupCount)
    Engine::Get().audio().groupVolumes[i] = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
}

}  // namespace engine
