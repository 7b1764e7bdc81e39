/*
 * Layers looping music by tension level, using volume alone: every layer plays from Start, and a
 * level makes its own layer and those below it audible. Start records the volumes set in the scene
 * as each source's full volume, and Update fades towards fractions of them. Three gains shape the
 * result: ducking of other sources by level, occasional random lulls, and yielding to another
 * source as it grows loud.
 */
#include "game/TensionBed.hpp"

#include <algorithm>
#include <cmath>

#include "engine/AudioSource.hpp"
#include "engine/Reflection.hpp"
#include "engine/Time.hpp"

namespace game {

void TensionBed::SetLevel(int value) {
  // The inner max keeps the upper bound at 0 when there are no layers; std::clamp needs bounds in
  // order.
  level = std::clamp(value, 0, std::max(0, static_cast<int>(layers.size()) - 1));
}

// Levels add up: at level 2, layers 0, 1 and 2 sound and layer 3 is silent.
float TensionBed::TargetVolume(std::size_t index) const {
  if (index >= fullVolumes_.size()) return 0.0f;
  return static_cast<int>(index) <= level ? fullVolumes_[index] : 0.0f;
}

float TensionBed::DuckGain() const {
  if (level < 0 || static_cast<std::size_t>(level) >= duckGains.size()) return 1.0f;
  return std::clamp(duckGains[static_cast<std::size_t>(level)], 0.0f, 1.0f);
}

// Falls from 1 as yieldTo gets louder than yieldFrom. With yieldFrom 0.2, yieldDepth 0.5 and a
// volume of 0.6, near is 0.5 and the result 0.75. A yieldFrom of 1 or more returns early, as it
// would make the divisor zero or negative.
float TensionBed::YieldLevel() const {
  if (yieldTo == nullptr || !(yieldDepth > 0.0f) || yieldFrom >= 1.0f) return 1.0f;
  const float near = std::clamp((yieldTo->volume - yieldFrom) / (1.0f - yieldFrom), 0.0f, 1.0f);
  return 1.0f - std::clamp(yieldDepth, 0.0f, 1.0f) * near;
}

namespace {

// One step of a fade towards `target` at `change` a frame.
void FadeTowards(engine::AudioSource& source, float target, float change) {
  // The min and max stop the step at the target, so the volume cannot overshoot and swing around
  // it.
  const float v = source.volume;
  source.SetVolume(v < target ? std::min(target, v + change) : std::max(target, v - change));
}

}  // namespace

void TensionBed::Start() {
  duckedVolumes_.clear();
  for (engine::AudioSource* source : ducked)
    duckedVolumes_.push_back(source ? std::clamp(source->volume, 0.0f, 1.0f) : 0.0f);
  fullVolumes_.clear();
  for (engine::AudioSource* layer : layers) {
    // A null layer still gets an entry, so the indices of layers, fullVolumes_ and faded_ stay
    // matched.
    fullVolumes_.push_back(layer ? std::clamp(layer->volume, 0.0f, 1.0f) : 0.0f);
    if (layer == nullptr) continue;
    layer->loop = true;
    if (!layer->clipPlaying()) layer->Play();
  }
  SetLevel(level);
  // The layers already in start at full volume; the others wait silent.
  faded_.assign(layers.size(), 0.0f);
  for (std::size_t i = 0; i < layers.size(); ++i) {
    faded_[i] = TargetVolume(i);
    if (layers[i]) layers[i]->SetVolume(faded_[i]);
  }
  // Seeding here makes the sequence of gaps the same for the same lullSeed.
  lullRandom_.Seed(static_cast<std::uint64_t>(lullSeed));
  lullLevel_ = 1.0f;
  lullLeft_ = 0.0f;
  untilLull_ = lullRandom_.Range(lullMinGap, std::max(lullMinGap, lullMaxGap));
}

// Real time: the music keeps moving while the match stands paused.
void TensionBed::Update() {
  const float dt = engine::Time::unscaledDeltaTime();
  // The share of a full fade covered this frame; with no fade time it is 1, an immediate jump.
  const float step = fadeSeconds > 0.0f ? dt / fadeSeconds : 1.0f;
  // The lull's clock: a lull starts when its gap is over and lasts lullSeconds.
  if (lullGain < 1.0f) {
    // Only one of the two clocks runs at a time: the next gap is drawn when a lull ends, and the
    // gap counts down only outside a lull.
    if (lullLeft_ > 0.0f) {
      lullLeft_ -= dt;
      if (lullLeft_ <= 0.0f) untilLull_ = lullRandom_.Range(lullMinGap, std::max(lullMinGap, lullMaxGap));
    } else if ((untilLull_ -= dt) <= 0.0f) {
      lullLeft_ = lullSeconds;
    }
  }
  const float lullTarget = InLull() ? std::clamp(lullGain, 0.0f, 1.0f) : 1.0f;
  const float lullStep = lullFadeSeconds > 0.0f ? dt / lullFadeSeconds : 1.0f;
  lullLevel_ = lullLevel_ < lullTarget ? std::min(lullTarget, lullLevel_ + lullStep)
                                       : std::max(lullTarget, lullLevel_ - lullStep);
  for (std::size_t i = 0; i < std::min({layers.size(), fullVolumes_.size(), faded_.size()}); ++i) {
    engine::AudioSource* layer = layers[i];
    if (layer == nullptr) continue;
    // The floor keeps the step above zero for a layer whose full volume is zero or tiny.
    const float full = std::max(fullVolumes_[i], 1e-3f);
    const float target = TargetVolume(i);
    // The fade runs at the same pace for every layer: full volume in fadeSeconds.
    float& v = faded_[i];
    // With full volume 0.5, fadeSeconds 2 and a 0.02 s frame, v moves 0.005 a frame and arrives
    // after 100 frames, or 2 s.
    v = v < target ? std::min(target, v + step * full) : std::max(target, v - step * full);
    // The fade lives in faded_, not in the source's volume, so the lull and yield gains are
    // applied afresh each frame and do not build up. The root makes the bottom layer dip less: at
    // a lull level of 0.25 it keeps half its volume, the others a quarter.
    layer->SetVolume(v * (i == 0 ? std::sqrt(lullLevel_) : lullLevel_) * YieldLevel());
  }
  // Ducked sources fade from their current volume towards one target that combines all the gains,
  // at the quicker of the two fade rates. A full volume of 0.5 with a duck gain of 0.4, no lull
  // and no yield aims at 0.2.
  for (std::size_t i = 0; i < std::min(ducked.size(), duckedVolumes_.size()); ++i)
    if (ducked[i] != nullptr)
      FadeTowards(*ducked[i], duckedVolumes_[i] * DuckGain() * std::pow(lullLevel_, 0.75f) * YieldLevel(),
                  std::max(step, lullStep) * std::max(duckedVolumes_[i], 1e-3f));
}

ENGINE_REGISTER_COMPONENT(TensionBed) {
  type.Field("layers", &TensionBed::layers)
      .Field("level", &TensionBed::level)
      .Field("fadeSeconds", &TensionBed::fadeSeconds)
      .Field("ducked", &TensionBed::ducked)
      .Field("duckGains", &TensionBed::duckGains)
      .Field("lullGain", &TensionBed::lullGain)
      .Field("lullSeconds", &TensionBed::lullSeconds)
      .Field("lullFadeSeconds", &TensionBed::lullFadeSeconds)
      .Field("lullMinGap", &TensionBed::lullMinGap)
      .Field("lullMaxGap", &TensionBed::lullMaxGap)
      .Field("lullSeed", &TensionBed::lullSeed)
      .Field("yieldTo", &TensionBed::yieldTo)
      .Field("yieldFrom", &TensionBed::yieldFrom)
      .Field("yieldDepth", &TensionBed::yieldDepth)
      .Method("SetLevel", &TensionBed::SetLevel);
}

}  // namespace game
