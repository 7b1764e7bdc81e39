// The forest's one-shots: steps on leaf litter and the sounds of the night
// around the player. Each is made from seeded noise and a few filters, and
// fades in and out so it can start and stop anywhere.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/SynthClips.hpp"
#include "engine/SynthTools.hpp"
#include "game/GameClips.hpp"

namespace game::synth {
namespace {

using namespace engine::synth;

// Scales `s` so its loudest sample is `peak`, fading the last `fade` seconds
// out so a one-shot never ends on a click.
std::vector<float> Finished(std::vector<double>& s, double peak, double fade) {
  const std::size_t n = std::min(s.size(), Frames(fade));
  for (std::size_t i = 0; i < n; ++i) s[s.size() - 1 - i] *= static_cast<double>(i) / static_cast<double>(n);
  return Normalised(s, peak);
}

double Bump(double t, double centre, double width) {
  const double x = (t - centre) / width;
  return std::exp(-x * x);
}

// A step on leaf litter, variants 1 to 4.
std::vector<float> Footstep(int variant) {
  std::vector<double> s(Frames(0.32));
  Noise noise(0x53544550u + 7919u * static_cast<std::uint32_t>(variant));
  // The heel: a dull thud of low noise. Then the litter crackles, most as the
  // heel lands and again as the foot rolls off its toes.
  Filter thud(130.0 + 20.0 * variant, 0.9);
  Filter crunch(2400.0 + 450.0 * (variant % 3), 0.6);
  const double toe = 0.11 + 0.012 * variant;
  double grain = 0;
  const double decay = Decay(0.994), chance = Chance(0.0035);
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = At(i);
    thud.Step(noise.Next());
    const double heel = 5.0 * thud.low() * std::min(1.0, t / 0.003) * std::exp(-t / 0.035);
    const double density = chance * (std::exp(-t / 0.05) + 0.6 * Bump(t, toe, 0.03));
    if (noise.Unit() < density) grain = 0.4 + 0.6 * noise.Unit();
    grain *= decay;
    crunch.Step(noise.Next());
    s[i] = heel + 1.3 * grain * crunch.band();
  }
  return Finished(s, 0.8, 0.03);
}

// A branch snapping.
std::vector<float> Twig(int variant) {
  std::vector<double> s(Frames(0.6));
  Noise noise(0x54574947u + 104729u * static_cast<std::uint32_t>(variant));
  // Two sharp cracks and a small one (a thicker branch: one crack and a
  // long tear), ringing in the wood, then splinters.
  struct Crack {
    double at, level;
  };
  const Crack thin[] = {{0.0, 1.0}, {0.045, 0.8}, {0.11, 0.35}};
  const Crack thick[] = {{0.0, 1.0}, {0.02, 0.3}, {0.16, 0.6}};
  const Crack* cracks = variant == 0 ? thin : thick;
  const double wood = variant == 0 ? 1.0 : 0.7;
  Filter high(2600.0 * wood, 0.2), middle(1400.0 * wood, 0.15), body(600.0 * wood, 0.1);
  double splinter = 0;
  const double chance = Chance(variant == 0 ? 0.0012 : 0.002), decay = Decay(0.99);
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = At(i);
    double excite = 0;
    for (int k = 0; k < 3; ++k)
      if (t >= cracks[k].at) excite += cracks[k].level * std::exp(-(t - cracks[k].at) / 0.0025);
    if (t > 0.05 && t < 0.35 && noise.Unit() < chance) splinter = 0.3 * noise.Unit();
    splinter *= decay;
    const double n = noise.Next() * (excite + splinter);
    high.Step(n);
    middle.Step(n);
    body.Step(n);
    s[i] = 0.5 * n + 0.25 * high.band() + 0.3 * middle.band() + 0.25 * body.band();
  }
  return Finished(s, 0.9, 0.1);
}

// Hoots.
std::vector<float> Owl(int variant) {
  std::vector<double> s(Frames(1.9));
  Noise noise(0x4f574c53u + 7u * static_cast<std::uint32_t>(variant));
  // Hoo ... hoo-hoo (or a farther owl's hoo-hoo ... hoo, a little lower): a
  // soft, breathy tone falling a little in each hoot.
  struct Hoot {
    double at, length, level;
  };
  const Hoot near[] = {{0.05, 0.45, 1.0}, {0.8, 0.2, 0.7}, {1.05, 0.55, 0.9}};
  const Hoot far[] = {{0.05, 0.22, 0.8}, {0.32, 0.4, 1.0}, {1.2, 0.5, 0.75}};
  const Hoot* hoots = variant == 0 ? near : far;
  const double pitch = variant == 0 ? 372.0 : 340.0;
  Filter breath(pitch, 0.15);
  double phase = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = At(i);
    double envelope = 0, fall = 0;
    for (int k = 0; k < 3; ++k) {
      const Hoot& hoot = hoots[k];
      const double x = (t - hoot.at) / hoot.length;
      if (x <= 0 || x >= 1) continue;
      const double rise = std::sin(kPi * x);
      envelope = hoot.level * rise * std::sqrt(rise);
      fall = x;
    }
    const double hertz = pitch - 30.0 * fall;
    phase += 2 * kPi * hertz / Rate();
    breath.SetCutoff(hertz);
    breath.Step(noise.Next());
    s[i] = envelope * (std::sin(phase) + 0.12 * std::sin(2 * phase) + 0.5 * breath.band());
  }
  return Finished(s, 0.7, 0.05);
}

// A tree trunk creaking.
std::vector<float> Creak(int variant) {
  std::vector<double> s(Frames(1.5));
  Noise noise(0x4352454bu + 31u * static_cast<std::uint32_t>(variant));
  // Stick and slip: a train of little impulses, quickening and slowing as
  // the trunk sways, ringing in the wood's resonances (a thinner trunk's
  // higher and faster).
  const double wood = variant == 0 ? 1.0 : 1.35;
  Filter low(380.0 * wood, 0.08), middle(1050.0 * wood, 0.12), high(2300.0 * wood, 0.2);
  double phase = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = At(i);
    const double rate = wood * (35.0 + 30.0 * std::sin(kPi * t / 1.5) + 8.0 * std::sin(2 * kPi * 2.3 * t));
    phase += rate / Rate();
    double impulse = 0;
    if (phase >= 1.0) {
      phase -= 1.0;
      impulse = 0.7 + 0.3 * noise.Unit();
    }
    low.Step(impulse);
    middle.Step(impulse);
    high.Step(impulse);
    const double envelope = std::min(1.0, t / 0.15) * std::min(1.0, (1.5 - t) / 0.3);
    s[i] = envelope * (low.band() + 0.6 * middle.band() + 0.3 * high.band());
  }
  return Finished(s, 0.9, 0.05);
}

// Something moving through the undergrowth.
std::vector<float> Rustle(int variant) {
  std::vector<double> s(Frames(1.3));
  Noise noise(0x52555354u + 613u * static_cast<std::uint32_t>(variant));
  // Leaves pushed aside in a few movements, each a swell of bright noise
  // with crackles in it.
  double centres[5], widths[5], levels[5];
  for (int k = 0; k < 5; ++k) {
    centres[k] = 0.15 + 1.0 * noise.Unit();
    widths[k] = 0.06 + 0.1 * noise.Unit();
    levels[k] = 0.5 + 0.5 * noise.Unit();
  }
  Filter leaves(3200.0, 0.9), stems(900.0, 0.7);
  double grain = 0;
  const double chance = Chance(0.002), decay = Decay(0.995);
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = At(i);
    double envelope = 0;
    for (int k = 0; k < 5; ++k) envelope += levels[k] * Bump(t, centres[k], widths[k]);
    if (noise.Unit() < chance * envelope) grain = 0.5 + 0.5 * noise.Unit();
    grain *= decay;
    const double n = noise.Next();
    leaves.Step(n);
    stems.Step(n);
    s[i] = envelope * (0.6 * leaves.band() + 0.3 * stems.band()) + grain * leaves.high() * 0.5;
  }
  return Finished(s, 0.85, 0.05);
}

}  // namespace

using clips::kBrightSampleRate;
using clips::kVersion;

// [register]
ENGINE_REGISTER_SYNTH_CLIP("footstep1", kBrightSampleRate, kVersion, [] { return Footstep(1); });
ENGINE_REGISTER_SYNTH_CLIP("footstep2", kBrightSampleRate, kVersion, [] { return Footstep(2); });
ENGINE_REGISTER_SYNTH_CLIP("footstep3", kBrightSampleRate, kVersion, [] { return Footstep(3); });
ENGINE_REGISTER_SYNTH_CLIP("footstep4", kBrightSampleRate, kVersion, [] { return Footstep(4); });
// The night's sounds, two variants each.
ENGINE_REGISTER_SYNTH_CLIP("twig", kBrightSampleRate, kVersion, [] { return Twig(0); });
ENGINE_REGISTER_SYNTH_CLIP("twig2", kBrightSampleRate, kVersion, [] { return Twig(1); });
ENGINE_REGISTER_SYNTH_CLIP("owl", kBrightSampleRate, kVersion, [] { return Owl(0); });
ENGINE_REGISTER_SYNTH_CLIP("owl2", kBrightSampleRate, kVersion, [] { return Owl(1); });
ENGINE_REGISTER_SYNTH_CLIP("creak", kBrightSampleRate, kVersion, [] { return Creak(0); });
ENGINE_REGISTER_SYNTH_CLIP("creak2", kBrightSampleRate, kVersion, [] { return Creak(1); });
ENGINE_REGISTER_SYNTH_CLIP("rustle", kBrightSampleRate, kVersion, [] { return Rustle(0); });
ENGINE_REGISTER_SYNTH_CLIP("rustle2", kBrightSampleRate, kVersion, [] { return Rustle(1); });
// [register]

}  // namespace game::synth
