/*
 * Tracks what a source is playing as clocks and counters, without touching samples. Play and
 * SetClip act on the main clip, PlayOneShot adds voices that run beside it, and Update moves all
 * of them on by unscaled time unless the listener is paused. The loudness is worked out on demand
 * from the volume, its curve, the group and the fade.
 */
#include "engine/AudioSource.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/Audio.hpp"
#include "engine/Log.hpp"
#include "engine/Reflection.hpp"
#include "engine/SynthClips.hpp"
#include "engine/Time.hpp"
#include "engine/Transform.hpp"

namespace engine {

std::uint64_t AudioSource::NextInstanceId() {
  static std::atomic<std::uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

// Looks clipName up on first use. resolved_ is set before the lookup, so an unknown name is warned
// about once and not on every call.
std::shared_ptr<AudioClip> AudioSource::clip() {
  if (!resolved_) {
    resolved_ = true;
    if (!clip_ && !clipName.empty()) {
      clip_ = SynthClips::Get(clipName);
      if (!clip_) Log::Warning("AudioSource: no clip named \"" + clipName + "\"");
    }
  }
  return clip_;
}

// Setting resolved_ makes a null clip stay null instead of being looked up by clipName. The main
// clip halts until Play; one-shots ring on.
void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
  clip_ = std::move(clip);
  resolved_ = true;
  playing_ = false;
  time_ = 0;
  ++playCount_;
}

void AudioSource::SetVolume(float value) { volume = std::clamp(value, 0.0f, 1.0f); }

// Straight lines between the points, level outside them. With (0, 0), (0.5, 0.2), (1, 1), a volume
// of 0.75 gives 0.2 + 0.8 * 0.25 / 0.5 = 0.6.
float AudioSource::CurveGain(const std::vector<Vector2>& curve, float volume) {
  // clamp would let NaN through, so it is made silence first.
  const float v = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
  if (curve.empty()) return v;
  if (v <= curve.front().x) return curve.front().y;
  for (std::size_t i = 1; i < curve.size(); ++i) {
    const Vector2& a = curve[i - 1];
    const Vector2& b = curve[i];
    if (v <= b.x) return b.x > a.x ? a.y + (b.y - a.y) * (v - a.x) / (b.x - a.x) : b.y;
  }
  return curve.back().y;
}

// The comparisons are negated so that NaN fails them.
bool AudioSource::IsValidCurve(const std::vector<Vector2>& curve) {
  for (std::size_t i = 0; i < curve.size(); ++i) {
    const Vector2& p = curve[i];
    if (!std::isfinite(p.x) || !(p.y >= 0.0f && p.y <= 1.0f)) return false;
    if (i > 0 && !(p.x > curve[i - 1].x)) return false;
  }
  return true;
}

float AudioSource::gain() const { return CurveGain(volumeCurve, volume); }

// A smooth step: with fadeIn 2 and 0.5 s played, x is 0.25 and the level about 0.16. sincePlay_
// does not wrap with the loop, so the fade is heard once per Play.
float AudioSource::fadeLevel() const {
  if (!(fadeIn > 0.0f)) return 1.0f;
  const double x = std::clamp(sincePlay_ / fadeIn, 0.0, 1.0);
  return static_cast<float>(x * x * (3.0 - 2.0 * x));
}

float AudioSource::heardGain() const { return gain() * AudioListener::groupVolume(group) * fadeLevel(); }

void AudioSource::Play() {
  if (!clip()) {
    Log::Warning("AudioSource: Play without a clip");
    return;
  }
  // An empty clip never counts as playing, which also keeps a zero length out of the fmod in
  // Update.
  playing_ = clip_->frameCount() > 0;
  time_ = 0;
  sincePlay_ = 0;
  ++playCount_;
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale, float pitch) {
  if (!clip) return;
  const float speed = std::isnan(pitch) ? 1.0f : std::clamp(pitch, 0.25f, 4.0f);
  oneShots_.push_back({clip, std::max(volumeScale, 0.0f), speed});
  // The clip is moved here, so this must come after the copy into oneShots_.
  if (clip->frameCount() > 0) active_.push_back({std::move(clip), 0, speed});
}

void AudioSource::PlayOneShotNamed(const std::string& name) {
  auto clip = SynthClips::Get(name);
  if (!clip) Log::Warning("AudioSource: no clip named \"" + name + "\"");
  PlayOneShot(std::move(clip));
}

void AudioSource::Stop() {
  playing_ = false;
  time_ = 0;
  active_.clear();
  ++playCount_;
  ++stopCount_;
}

Vector3 AudioSource::position() const { return transform().position(); }

bool AudioSource::isPlaying() const { return playing_ || !active_.empty(); }

// Field data is written straight into volume and volumeCurve, so both are put in order before the
// first Play.
void AudioSource::Start() {
  SetVolume(volume);
  if (!IsValidCurve(volumeCurve)) {
    Log::Warning("AudioSource on \"" + gameObject().name() +
                 "\": volumeCurve needs rising volumes and gains from 0 to 1; it is ignored");
    volumeCurve.clear();
  }
  if (playOnAwake) Play();
}

void AudioSource::Update() {
  if (AudioListener::pause()) return;
  double dt = Time::unscaledDeltaTime();
  if (playing_) {
    time_ += dt;
    sincePlay_ += dt;
    double length = clip_->length();
    if (time_ >= length) {
      if (loop) {
        // Keeps the overshoot: 2.3 s into a 2 s clip goes on from 0.3 s.
        time_ = std::fmod(time_, length);
      } else {
        playing_ = false;
        time_ = 0;
      }
    }
  }
  // Pitch shortens a voice: at 2, a 3 s clip is over in 1.5 s.
  for (auto& voice : active_) voice.time += dt * voice.pitch;
  std::erase_if(active_, [](const Voice& v) { return v.time >= v.clip->length(); });
}

ENGINE_REGISTER_ENUM(AudioGroup, {{"Effects", 0}, {"Ambience", 1}});

ENGINE_REGISTER_COMPONENT(AudioSource) {
  // The data gives the clip by name; clip() resolves it later.
  type.Field("clip", &AudioSource::clipName)
      .Field("volume", &AudioSource::volume)
      .Field("loop", &AudioSource::loop)
      .Field("playOnAwake", &AudioSource::playOnAwake)
      .Field("spatial", &AudioSource::spatial)
      .Field("rolloff", &AudioSource::rolloff)
      .Field("volumeCurve", &AudioSource::volumeCurve)
      .Field("group", &AudioSource::group)
      .Field("fadeIn", &AudioSource::fadeIn)
      .Method("Play", &AudioSource::Play)
      .Method("Stop", &AudioSource::Stop)
      .Method("SetVolume", &AudioSource::SetVolume)
      .Method("PlayOneShot", &AudioSource::PlayOneShotNamed);
}

}  // namespace engine
