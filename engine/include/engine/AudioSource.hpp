// AudioSource: a component that plays clips.
//
// One main clip plays at a time (Play restarts it, Stop ends it); one-shots
// play over it, each to its end, and Stop ends those too. There is no sound
// device in the headless build, so the source mixes nothing but still keeps
// time: every frame advances playback by the unscaled frame time, a clip that
// does not loop stops at its end, and the listener's pause flag holds
// everything where it is. One-shots are recorded with their clip and volume.
//
// `clip` in a scene names a clip made by code, as the game registered it with
// SynthClips; code may set the clip directly with SetClip.
//
// `volume` is what game code asks for; gain() is what is heard. They are the
// same unless the source has a `volumeCurve`: points (volume, gain) with
// rising volumes, joined by straight lines and held flat beyond both ends.
// A mix bends a sound that way without touching the rules that set its
// volume:
//   "volumeCurve": [[0, 0], [0.5, 0.1], [1, 1]]
// A curve whose volumes do not rise, or whose gains leave [0, 1], is bad
// data: the source warns once, names its object and plays without it.
//
// `group` says which of the player's volumes the source follows (see
// engine/Audio.hpp): "Effects" (the default) or "Ambience". heardGain() is
// gain() times that group's volume; the listener's master comes on top.
//
// `fadeIn` (seconds, 0 for none) brings the main clip in gently: from each
// Play its heard gain rises from 0 over that long of unscaled time, so a
// scene's beds come in rather than switching on.
//
// A one-shot may play at another pitch (a speed: 2 is an octave up and
// lasts half as long), so one clip gives many sounds.
//
// A sound device backend (the desktop's OpenAlOutput) mirrors this state each
// frame: it tells restarts apart by playCount(), sees Stop by stopCount(), and
// reads the one-shots started since it last looked from the end of oneShots().
//
// Not done here: mixing to a device, 3-D attenuation (`spatial` and
// `rolloff` are for the device backend), the main clip's pitch, seeking.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Audio.hpp"
#include "engine/AudioClip.hpp"
#include "engine/Component.hpp"
#include "engine/Math.hpp"

namespace engine {

class AudioSource : public Component {
 public:
  struct OneShot {
    std::shared_ptr<AudioClip> clip;
    float volumeScale = 1.0f;
    float pitch = 1.0f;  // playback speed
  };

  std::string clipName;  // scene field "clip": a synthesised clip's name
  float volume = 1.0f;   // clamped to [0, 1] when used
  bool loop = false;
  bool playOnAwake = false;
  bool spatial = true;
  // How a spatial sound fades with distance: 1 by the device's rule (see
  // OpenAlOutput), 0 not at all, for a sound placed in the world whose
  // loudness the game sets itself (it is still heard from where it is).
  float rolloff = 1.0f;
  std::vector<Vector2> volumeCurve;  // (volume, gain) points; empty: gain is volume
  AudioGroup group = AudioGroup::Effects;
  float fadeIn = 0.0f;  // seconds over which each Play fades the main clip in

  // The main clip, resolved from `clipName` on first use; null when none.
  std::shared_ptr<AudioClip> clip();
  void SetClip(std::shared_ptr<AudioClip> clip);
  // Clamped to [0, 1].
  void SetVolume(float value);
  // The gain heard for the current volume: volumeCurve applied to it, in [0, 1].
  float gain() const;
  // gain() times the volume of the source's group and the fade-in: what a
  // device plays it at under the listener's master volume.
  float heardGain() const;
  // Where the fade-in is: 0 at Play, 1 once fadeIn seconds have passed (and always without one).
  float fadeLevel() const;
  // The gain heard at `volume`, through `curve` (empty: the volume itself).
  static float CurveGain(const std::vector<Vector2>& curve, float volume);
  // Whether `curve` is one CurveGain can use: volumes rising, gains in [0, 1].
  static bool IsValidCurve(const std::vector<Vector2>& curve);
  // Plays the main clip from its start; a warning and nothing more without one.
  void Play();
  // Plays `clip` once over whatever plays, at volume * volumeScale and at
  // `pitch` (clamped to 0.25 to 4); a null clip is ignored.
  void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1.0f, float pitch = 1.0f);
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
  // True while the main clip plays, one-shots aside.
  bool clipPlaying() const { return playing_; }
  // Bumped by every Play, Stop and SetClip: a backend that sees it change
  // knows the main clip was restarted or ended by a call, even a restart
  // between two of its looks.
  std::uint64_t playCount() const { return playCount_; }
  // Bumped by every Stop, which ends the one-shots too.
  std::uint64_t stopCount() const { return stopCount_; }
  // A number no other source of this process has, for a backend's bookkeeping
  // (a destroyed source's address may be reused by a new one).
  std::uint64_t instanceId() const { return instanceId_; }

  void Start() override;
  void Update() override;

 private:
  struct Voice {
    std::shared_ptr<AudioClip> clip;
    double time = 0;
    float pitch = 1.0f;
  };
  static std::uint64_t NextInstanceId();

  std::shared_ptr<AudioClip> clip_;
  std::uint64_t playCount_ = 0;
  std::uint64_t stopCount_ = 0;
  std::uint64_t instanceId_ = NextInstanceId();
  bool resolved_ = false;
  bool playing_ = false;
  double time_ = 0;
  double sincePlay_ = 0;  // unscaled seconds of playing since the last Play, for the fade-in
  std::vector<OneShot> oneShots_;
  std::vector<Voice> active_;
};

}  // namespace engine
