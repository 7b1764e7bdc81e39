// Audio: the listener's master volume and global pause.
//
// The listener is the one ear of the game: its volume scales everything heard
// and its pause flag holds every playing source where it is.
#pragma once

namespace engine {

struct AudioListenerState {
  float volume = 1.0f;
  bool pause = false;
};

struct AudioListener {
  static float volume();
  // Clamped to [0, 1].
  static void SetVolume(float volume);
  static bool pause();
  static void SetPause(bool pause);
};

}  // namespace engine
