// The lantern's crackle: a clip made by code and registered by name, which
// the lantern's scene names on its flame's AudioSource.
#include <cstddef>
#include <vector>

#include "engine/SynthClips.hpp"
#include "engine/SynthTools.hpp"

namespace docs_examples {
namespace {

// [crackle]
// Two seconds of a flame: a soft roar of low noise with sparks, short bright
// ticks at random moments. The noise is seeded, so every run makes the same
// samples; a loop, its tail folded into its start.
std::vector<float> Crackle() {
  using namespace engine::synth;  // Rate(), Frames(), Noise, Filter, FoldTail...
  std::vector<float> s(Frames(2.0 + 0.1));
  Noise noise(0x4c414e54u);
  Filter roar(400.0, 0.9), spark(5000.0, 0.5);
  double tick = 0;
  const double chance = Chance(0.0008), decay = Decay(0.95);
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (noise.Unit() < chance) tick = 1.0;  // a spark
    tick *= decay;
    roar.Step(noise.Next());
    spark.Step(noise.Next());
    s[i] = Clip(0.6 * roar.low() + 0.3 * tick * spark.high());
  }
  FoldTail(s, 0.1);
  return s;
}

// Scenes name it "lantern-crackle"; it is made at 44.1 kHz, and its version
// goes up whenever a change to Crackle() changes its samples, so the copy the
// engine keeps in its cache is made again.
ENGINE_REGISTER_SYNTH_CLIP("lantern-crackle", 44100, 1, Crackle);
// [crackle]

}  // namespace
}  // namespace docs_examples
