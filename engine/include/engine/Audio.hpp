// Audio: the listener's master volume, global pause and group volumes.
//
// The listener is the one ear of the game: its volume scales everything heard
// and its pause flag holds every playing source where it is.
//
// Every AudioSource belongs to one group, and each group has a volume of its
// own, so a player can turn the ambience down and keep the effects. What a
// source is heard at is
//   its gain (volume through its volumeCurve) × its group's volume × master,
// the first two on the source (AudioSource::heardGain), the master on the
// listener.
#pragma once

#include <array>
#include <cstddef>

namespace engine {

enum class AudioGroup {
  Effects,   // sounds of things happening: steps, doors, switches, hits, alarms
  Ambience,  // the place and its mood: weather, distant life, the score, beds of sound
};
inline constexpr std::size_t kAudioGroupCount = 2;

struct AudioListenerState {
  float volume = 1.0f;
  bool pause = false;
  std::array<float, kAudioGroupCount> groupVolumes{1.0f, 1.0f};
};

struct AudioListener {
  static float volume();
  // Clamped to [0, 1].
  static void SetVolume(float volume);
  static bool pause();
  static void SetPause(bool pause);
  // A group's volume, 1 until set.
  static float groupVolume(AudioGroup group);
  // Clamped to [0, 1]; a value that is not a number counts as 0.
  static void SetGroupVolume(AudioGroup group, float volume);
};

}  // namespace engine
