#include <algorithm>

#include "engine/Audio.hpp"
#include "engine/Engine.hpp"

namespace engine {

float AudioListener::volume() { return Engine::Get().audio().volume; }
void AudioListener::SetVolume(float volume) { Engine::Get().audio().volume = std::clamp(volume, 0.0f, 1.0f); }
bool AudioListener::pause() { return Engine::Get().audio().pause; }
void AudioListener::SetPause(bool pause) { Engine::Get().audio().pause = pause; }

}  // namespace engine
