// Short cues that tell the player something happened, kept apart from the
// longer clips so each can be retuned on its own.
#include <cmath>

#include <vector>

#include "engine/SynthClips.hpp"
#include "engine/SynthTools.hpp"
#include "game/GameClips.hpp"

namespace game::synth {
namespace {

using namespace engine::synth;

// The stalker drawing near, 0.45 s: a breathy whoosh of band-passed noise and two detuned
// tones that glide up a fifth in under half a second, swelling to a sudden
// stop, as if something drew breath close by. Quiet at its start, so it
// reads as an arrival rather than a hit.
std::vector<float> Rise() {
  constexpr double kLength = 0.45;
  std::vector<double> s(Frames(kLength));
  Noise noise(0x52495345u);
  Filter air(900.0, 0.6);
  double phaseA = 0, phaseB = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = At(i) / kLength;  // 0 to 1
    const double glide = t * t;
    if (i % 32 == 0) air.SetCutoff(700.0 + 2600.0 * glide);
    air.Step(noise.Next());
    phaseA += (220.0 * (1.0 + 0.5 * glide)) / Rate();
    phaseB += (223.0 * (1.0 + 0.5 * glide)) / Rate();
    phaseA -= std::floor(phaseA);
    phaseB -= std::floor(phaseB);
    const double tone = std::sin(2 * kPi * phaseA) + std::sin(2 * kPi * phaseB);
    const double swell = t * t * std::min(1.0, (1.0 - t) / 0.06);
    s[i] = (0.6 * air.band() + 0.25 * tone) * swell;
  }
  return Normalised(s, 0.8);
}

}  // namespace

ENGINE_REGISTER_SYNTH_CLIP("rise", clips::kBrightSampleRate, clips::kVersion, Rise);

}  // namespace game::synth
