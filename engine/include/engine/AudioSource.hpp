// AudioSource: a component that plays clips.
//
// One main clip plays at a time (Play restarts it, Stop ends it); one-shots
// play over it, each to its end, and Stop ends those too. There is no sound
// device in the headless build, so the source mixes nothing but still keeps
// time: every frame advances playback by the unscaled frame time, a clip that
// does not loop stops at its end, and the listener's pause flag holds
// everything where it is. One-shots are recorded with their clip and volume.
//
// `clip` in a scene names a clip made by code (see SynthClips); code may set
// the clip directly with SetClip.
//
// Not done here: mixing to a device, 3-D attenuation (`spatial` is kept for a
// device backend), pitch, seeking.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/AudioClip.hpp"
#include "engine/Component.hpp"
#include "engine/Math.hpp"

namespace engine {

class AudioSource : public Component {
 public:
  struct OneShot {
    std::shared_ptr<AudioClip> clip;
    float volumeScale = 1.0f;
  };

  std::string clipName;  // scene field "clip": a synthesised clip's name
  float volume = 1.0f;   // clamped to [0, 1] when used
  bool loop = false;
  bool playOnAwake = false;
  bool spatial = true;

  // The main clip, resolved from `clipName` on first use; null when none.
  std::shared_ptr<AudioClip> clip();
  void SetClip(std::shared_ptr<AudioClip> clip);
  // Clamped to [0, 1].
  void SetVolume(float value);
  // Plays the main clip from its start; a warning and nothing more without one.
  void Play();
  // Plays `clip` once over whatever plays, at volume * volumeScale; a null
  // clip is ignored.
  void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1.0f);
  // PlayOneShot of the synthesised clip of that name, at full scale.
  void PlayOneShotNamed(const std::string& name);
  // Ends the main clip and every one-shot.
  void Stop();
  // True while the main clip or any one-shot is playing.
  bool isPlaying() const;
  // Seconds into the main clip.
  double time() const { return time_; }
  // Where the sound comes from: the object's world position.
  Vector3 position() const;
  // Every one-shot started since the source was made, oldest first.
  const std::vector<OneShot>& oneShots() const { return oneShots_; }
  // One-shots still sounding.
  std::size_t activeOneShots() const { return active_.size(); }

  void Start() override;
  void Update() override;

 private:
  struct Voice {
    std::shared_ptr<AudioClip> clip;
    double time = 0;
  };
  std::shared_ptr<AudioClip> clip_;
  bool resolved_ = false;
  bool playing_ = false;
  double time_ = 0;
  std::vector<OneShot> oneShots_;
  std::vector<Voice> active_;
};

}  // namespace engine
