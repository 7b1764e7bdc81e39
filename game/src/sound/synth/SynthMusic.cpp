// The tension bed and the menu's theme: loops that close on themselves
// exactly. Every steady tone makes a whole number of cycles in its loop (a
// loop of 8 s holds tones on a grid of 0.125 Hz), every slow swell a whole
// number of swells, noise has its tail folded into its start, and notes that
// ring past the end of a loop ring on from its start.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/SynthClips.hpp"
#include "engine/SynthTools.hpp"
#include "game/GameClips.hpp"

namespace game::synth {
namespace {

using namespace engine::synth;

// Envelopes move slowly: they are worked out once per block of samples.
constexpr std::size_t kEnvelopeBlock = 64;

// A steady partial of a loop: `cycles` whole cycles, swelling `swells` times
// a loop between `floor` and full level.
struct Partial {
  int cycles;
  double level;
  int swells;
  double phase;
  double floor = 0.35;
};

void AddPartials(std::vector<double>& s, double loopSeconds, const std::vector<Partial>& partials) {
  for (const Partial& p : partials) {
    LoopSine sine(p.cycles, s.size(), p.phase);
    double envelope = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
      if (i % kEnvelopeBlock == 0)
        envelope = p.level * (p.floor + (1.0 - p.floor) * Swell(At(i), loopSeconds, p.swells, p.phase));
      s[i] += envelope * sine.At(i);
    }
  }
}

// Low-passed noise as long as the loop, seamless: the breath of air under a hum.
std::vector<float> Air(std::size_t frames, std::uint32_t seed, double cutoff) {
  std::vector<float> air(frames + Frames(0.5));
  Noise noise(seed);
  Filter low(cutoff, 1.0);
  for (float& v : air) {
    low.Step(noise.Next());
    v = Clip(3.0 * low.low());
  }
  FoldTail(air, 0.5);
  return air;
}

// A decaying partial added into a loop at `start` seconds: a struck or plucked note.
void Ring(LoopMix& mix, double start, double hertz, double level, double decay, double length) {
  const std::size_t first = Frames(start);
  const double step = 2 * kPi * hertz / Rate();
  const double stepRe = std::cos(step), stepIm = std::sin(step);
  const double fall = std::exp(-1.0 / (decay * Rate()));  // the decay, sample by sample
  const std::size_t attack = Frames(0.004);
  double re = 1, im = 0, envelope = level;
  for (std::size_t i = 0; i < Frames(length); ++i) {
    const double rise = i < attack ? static_cast<double>(i) / static_cast<double>(attack) : 1.0;
    mix.Add(first + i, rise * envelope * im);
    envelope *= fall;
    const double r = re * stepRe - im * stepIm;
    im = im * stepRe + re * stepIm;
    re = r;
  }
}

// Soft saturation: gives low tones the overtones a small speaker can play.
std::vector<double> Saturated(const LoopMix& mix, double drive) {
  std::vector<double> s(mix.size());
  for (std::size_t i = 0; i < s.size(); ++i) s[i] = std::tanh(drive * mix[i]);
  return s;
}

// Cycles a loop of `seconds` holds of a tone near `hertz`: the nearest whole
// number, so the tone closes on itself.
int Cycles(double hertz, double seconds) { return static_cast<int>(std::lround(hertz * seconds)); }

// Noise band-passed around `centre`, as long as the loop and seamless: the
// grain a small speaker carries of a sound that is mostly low.
std::vector<float> Grain(std::size_t frames, std::uint32_t seed, double centre, double damping) {
  std::vector<float> grain(frames + Frames(0.5));
  Noise noise(seed);
  Filter band(centre, damping);
  for (float& v : grain) {
    band.Step(noise.Next());
    v = Clip(band.band());
  }
  FoldTail(grain, 0.5);
  return grain;
}

// A low, slowly changing hum: the bed itself, 24 s.
std::vector<float> Drone() {
  constexpr double kLoop = 24.0;
  std::vector<double> s(Frames(kLoop));
  // 55 Hz and a partner a quarter of a hertz above, beating every 4 s, and
  // 77.75 Hz a tritone over. The overtones up to 1.3 kHz stay strong, each
  // swelling in its own time, and a band of breath near 700 Hz moves with
  // them: they are what a phone's small speaker plays of a hum this low.
  std::vector<Partial> partials{{Cycles(55.0, kLoop), 0.8, 1, 0.0}, {Cycles(55.25, kLoop), 0.5, 2, 2.0}};
  for (int h = 2; h <= 24; ++h)
    partials.push_back({Cycles(55.0 * h, kLoop), 0.9 / std::pow(h, 0.45), 1 + h % 5, 0.9 * h, 0.1});
  for (int h = 1; h <= 8; ++h)
    partials.push_back({Cycles(77.75 * h, kLoop), 0.35 / std::sqrt(h), 2 + h % 3, 3.5 + h, 0.0});
  AddPartials(s, kLoop, partials);
  const std::vector<float> air = Air(s.size(), 0x44524f4eu, 180.0);
  const std::vector<float> grain = Grain(s.size(), 0x44524f47u, 700.0, 0.6);
  // The whole hum breathes: it sinks to a fraction of itself now and then
  // and swells back, so the bed thins out between the night's events.
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = At(i);
    s[i] += 0.4 * air[i] * (0.6 + 0.4 * Swell(t, kLoop, 2, 1.0)) +
            1.2 * grain[i] * Drift(t, kLoop, {3, 5, 7}, 0.3);
    const double breath = std::clamp(1.5 * (Drift(t, kLoop, {2, 3, 5}, 2.6) - 0.5) + 0.5, 0.0, 1.0);
    s[i] *= 0.18 + 0.82 * breath * std::sqrt(breath);
  }
  return Normalised(s, 0.7);
}

// A dissonant low cluster that swells and fades, 21 s.
std::vector<float> Throb() {
  constexpr double kLoop = 21.0;
  std::vector<double> tone(Frames(kLoop));
  // 110, 116.5 and 155.5 Hz: a minor second rubbing under a tritone, each
  // with its harmonics up to about 1.3 kHz.
  std::vector<Partial> partials;
  for (double root : {110.0, 116.54, 155.56})
    for (int h = 1; h <= 10; ++h)
      partials.push_back({Cycles(root * h, kLoop), 1.0 / std::pow(h, 0.55), 1 + h % 4, 0.7 * h + root, 0.5});
  AddPartials(tone, kLoop, partials);
  // It swells and sinks back to almost nothing at uneven times: seven
  // swells a loop, of different heights and lengths.
  std::vector<double> s(tone.size());
  double envelope = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (i % kEnvelopeBlock == 0) {
      const double t = At(i);
      const double swell = Swell(t, kLoop, 7) * Drift(t, kLoop, {2, 3}, 1.2);
      envelope = 0.04 + 0.96 * std::pow(swell, 1.5);
    }
    s[i] = envelope * tone[i];
  }
  return Normalised(s, 0.75);
}

// A thin, high, bowed cluster, 22 s.
std::vector<float> Strings() {
  constexpr double kLoop = 22.0;
  std::vector<double> s(Frames(kLoop));
  // 659.25, 698.5 and 987.75 Hz, each doubled a twentieth of a hertz away so
  // the pair beats slowly like two players, with three overtones each; the
  // notes take turns to lead and fall silent.
  std::vector<Partial> partials;
  const double notes[] = {659.25, 698.46, 987.77};
  for (int n = 0; n < 3; ++n)
    for (int h = 1; h <= 4; ++h) {
      const double level = h == 1 ? 1.0 : (h == 2 ? 0.45 : (h == 3 ? 0.25 : 0.12));
      partials.push_back({Cycles(notes[n] * h, kLoop), level, 2 + n, 2.1 * n + h, 0.0});
      partials.push_back({Cycles(notes[n] * h, kLoop) + 1, 0.6 * level, 3 + n, 1.3 * n + h, 0.0});
    }
  AddPartials(s, kLoop, partials);
  // The bow: a little band of noise, and a tremolo of 6 Hz (132 a loop).
  const std::vector<float> bow = Grain(s.size(), 0x53545249u, 1800.0, 0.5);
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = At(i);
    const double tremolo = 0.85 + 0.15 * Swell(t, kLoop, 132);
    s[i] = tremolo * (s[i] + 0.3 * bow[i] * Drift(t, kLoop, {2, 3}, 2.2));
  }
  return Normalised(s, 0.6);
}

// Lub-dub near 78 beats a minute, never quite even, 26 s.
std::vector<float> Heartbeat() {
  constexpr double kLoop = 26.0;
  // 34 beats near 78 a minute, each gap a little off the last, as a real
  // heart's are; the gaps are scaled to fill the loop exactly.
  constexpr int kBeats = 34;
  Noise noise(0x48454152u);
  double gaps[kBeats], total = 0;
  for (double& gap : gaps) total += gap = 1.0 + 0.06 * noise.Next();
  LoopMix mix(Frames(kLoop));
  Filter knock(1400.0, 0.5);
  double at = 0;
  for (int beat = 0; beat < kBeats; ++beat) {
    const double gap = gaps[beat] * kLoop / total;
    const double strength = 0.85 + 0.15 * noise.Unit();
    // Lub, then a softer dub: a thump whose pitch drops as it dies away,
    // with a knock of the chest wall on top, which small speakers carry.
    struct Thump {
      double at, from, to, level, decay;
    };
    const Thump thumps[] = {{at, 80.0, 45.0, strength, 0.09},
                            {at + 0.36 * gap, 70.0, 40.0, 0.6 * strength, 0.07}};
    for (const Thump& thump : thumps) {
      double phase = 0;
      const std::size_t first = Frames(thump.at);
      for (std::size_t i = 0; i < Frames(0.4); ++i) {
        const double t = At(i);
        const double hertz = thump.to + (thump.from - thump.to) * std::exp(-t / 0.03);
        phase += 2 * kPi * hertz / Rate();
        const double envelope = std::min(1.0, t / 0.004) * std::exp(-t / thump.decay);
        knock.Step(noise.Next());
        const double tap = knock.band() * std::min(1.0, t / 0.002) * std::exp(-t / 0.025);
        mix.Add(first + i,
                thump.level * (envelope * (std::sin(phase) + 0.5 * std::sin(3 * phase)) + 2.2 * tap));
      }
      Ring(mix, thump.at, 4 * thump.from, 0.9 * thump.level, 0.05, 0.25);
      Ring(mix, thump.at, 7 * thump.from, 0.6 * thump.level, 0.035, 0.2);
      Ring(mix, thump.at, 11 * thump.from, 0.4 * thump.level, 0.025, 0.15);
    }
    at += gap;
  }
  return Normalised(Saturated(mix, 3.0), 0.8);
}

// A fast, insistent low ostinato, 25 s.
std::vector<float> Pulse() {
  constexpr double kLoop = 25.0;
  constexpr double kStep = 0.25;  // a hundred notes a loop, in bars of sixteen
  // Mostly 110 Hz, pulled a semitone up and down now and then, and each bar
  // pulled its own way.
  const double bars[5][8] = {{110.0, 110.0, 116.54, 110.0, 110.0, 116.54, 103.83, 110.0},
                             {110.0, 110.0, 116.54, 110.0, 103.83, 110.0, 116.54, 123.47},
                             {110.0, 116.54, 110.0, 110.0, 110.0, 116.54, 103.83, 110.0},
                             {110.0, 110.0, 116.54, 116.54, 110.0, 103.83, 103.83, 110.0},
                             {110.0, 110.0, 110.0, 116.54, 110.0, 155.56, 116.54, 110.0}};
  LoopMix mix(Frames(kLoop));
  Noise noise(0x50554c53u);
  Filter pick(2200.0, 0.6);
  for (int step = 0; step < 100; ++step) {
    const double hertz = bars[(step / 16) % 5][step % 8];
    const double accent = (step % 4 == 0 ? 1.0 : 0.55) * (0.9 + 0.1 * noise.Unit());
    // A plucked, reedy note, thin in its fundamental like a bowed low string
    // heard close: its upper partials die first.
    for (int h = 1; h <= 24; ++h)
      Ring(mix, step * kStep, hertz * h, (h == 1 ? 0.35 : 1.0) * accent / std::pow(h, 0.35),
           0.16 / std::sqrt(h), 0.45);
    // The pick on the string: a short scrape of noise.
    const std::size_t first = Frames(step * kStep);
    for (std::size_t i = 0; i < Frames(0.03); ++i) {
      pick.Step(noise.Next());
      mix.Add(first + i, 1.2 * accent * pick.band() * std::exp(-At(i) / 0.01));
    }
  }
  return Normalised(Saturated(mix, 1.2), 0.75);
}

// The menu's theme: a slow hum with far-off bell notes, 40 s.
std::vector<float> MenuTheme() {
  constexpr double kLoop = 40.0;
  std::vector<double> s(Frames(kLoop));
  // The hum: 55 Hz and its overtones, drifting slowly, each its own way.
  std::vector<Partial> hum{{Cycles(55.0, kLoop), 1.0, 1, 0.0}, {Cycles(77.75, kLoop), 0.2, 2, 5.0, 0.0}};
  for (int h = 2; h <= 14; ++h)
    hum.push_back({Cycles(55.0 * h, kLoop), 0.6 / std::pow(h, 0.6), 1 + h % 4, 1.0 * h, 0.1});
  AddPartials(s, kLoop, hum);
  const std::vector<float> air = Air(s.size(), 0x4d454e55u, 220.0);
  const std::vector<float> grain = Grain(s.size(), 0x4d454e47u, 900.0, 0.7);
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = At(i);
    s[i] = 0.5 * s[i] + 0.35 * air[i] + 0.5 * grain[i] * Drift(t, kLoop, {3, 4, 7}, 0.9);
  }
  // Far-off bells: a falling line in A minor that slips onto the tritone,
  // never twice the same way within the loop.
  struct Note {
    double at, hertz, level;
  };
  const Note notes[] = {{0.5, 440.0, 1.0},   {2.0, 523.25, 0.8},  {3.5, 493.88, 0.9},  {6.0, 311.13, 0.7},
                        {9.0, 440.0, 0.9},   {10.5, 523.25, 0.7}, {12.0, 659.25, 0.8}, {13.5, 622.25, 1.0},
                        {17.5, 392.0, 0.8},  {19.5, 466.16, 0.6}, {22.5, 440.0, 1.0},  {24.0, 349.23, 0.8},
                        {25.5, 311.13, 0.9}, {29.5, 523.25, 0.7}, {31.0, 493.88, 0.8}, {32.0, 587.33, 0.6},
                        {33.5, 622.25, 0.9}, {37.0, 329.63, 0.7}};
  LoopMix bells(s.size());
  for (const Note& note : notes) {
    Ring(bells, note.at, note.hertz, note.level, 2.8, 5.0);
    Ring(bells, note.at, note.hertz * 2.0, 0.35 * note.level, 1.6, 4.0);
    Ring(bells, note.at, note.hertz * 2.76, 0.3 * note.level, 1.0, 3.0);
    Ring(bells, note.at, note.hertz * 4.07, 0.15 * note.level, 0.6, 2.0);
    Ring(bells, note.at, note.hertz * 5.4, 0.1 * note.level, 0.4, 1.5);
  }
  for (std::size_t i = 0; i < s.size(); ++i) s[i] += 0.4 * bells[i];
  return Normalised(s, 0.85);
}

}  // namespace

using clips::kSampleRate;
using clips::kVersion;

// The tension bed: seamless loops that sound together.
ENGINE_REGISTER_SYNTH_CLIP("drone", kSampleRate, kVersion, Drone);
ENGINE_REGISTER_SYNTH_CLIP("throb", kSampleRate, kVersion, Throb);
ENGINE_REGISTER_SYNTH_CLIP("strings", kSampleRate, kVersion, Strings);
ENGINE_REGISTER_SYNTH_CLIP("heartbeat", kSampleRate, kVersion, Heartbeat);
ENGINE_REGISTER_SYNTH_CLIP("pulse", kSampleRate, kVersion, Pulse);
ENGINE_REGISTER_SYNTH_CLIP("menu", kSampleRate, kVersion, MenuTheme);

}  // namespace game::synth
