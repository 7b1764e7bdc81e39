// The tension bed and the menu's theme: loops that close on themselves
// exactly. Every steady tone makes a whole number of cycles in its loop (a
// loop of 8 s holds tones on a grid of 0.125 Hz), every slow swell a whole
// number of swells, noise has its tail folded into its start, and notes that
// ring past the end of a loop ring on from its start.
#include <algorithm>
#include <cmath>
#include <vector>

#include "audio/SynthMakers.hpp"
#include "audio/SynthTools.hpp"

namespace engine::synth {
namespace {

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
  const double step = 2 * kPi * hertz / kRate;
  const double stepRe = std::cos(step), stepIm = std::sin(step);
  const double fall = std::exp(-1.0 / (decay * kRate));  // the decay, sample by sample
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

}  // namespace

std::vector<float> Drone() {
  constexpr double kLoop = 8.0;
  std::vector<double> s(Frames(kLoop));
  // 55 Hz is 440 cycles a loop; its partner at 55.25 Hz beats with it every
  // 4 s, and 77.75 Hz sits a tritone above. The overtones up to 660 Hz stay
  // strong, each swelling in its own time: they are what a phone's small
  // speaker plays of a hum this low.
  std::vector<Partial> partials{{440, 1.0, 1, 0.0}, {442, 0.6, 1, 2.0}};
  for (int h = 2; h <= 12; ++h) partials.push_back({440 * h, 0.8 / std::sqrt(h), 1 + h % 3, 0.9 * h, 0.2});
  for (int h = 1; h <= 4; ++h) partials.push_back({622 * h, 0.3 / h, 1, 3.5 + h, 0.0});
  AddPartials(s, kLoop, partials);
  const std::vector<float> air = Air(s.size(), 0x44524f4eu, 180.0);
  for (std::size_t i = 0; i < s.size(); ++i) s[i] += 0.5 * air[i] * (0.6 + 0.4 * Swell(At(i), kLoop, 1, 1.0));
  return Normalised(s, 0.7);
}

std::vector<float> Throb() {
  constexpr double kLoop = 8.0;
  std::vector<double> tone(Frames(kLoop));
  // 110, 116.5 and 155.5 Hz: a minor second rubbing under a tritone.
  std::vector<Partial> partials;
  for (int cycles : {880, 932, 1244})
    for (int h = 1; h <= 6; ++h)
      partials.push_back({cycles * h, 1.0 / std::sqrt(h), 1 + h % 4, 0.7 * h, 0.6});
  AddPartials(tone, kLoop, partials);
  // It swells four times a loop, every 2 s, each swell sharper than a sine.
  std::vector<double> s(tone.size());
  double envelope = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (i % kEnvelopeBlock == 0) {
      const double swell = Swell(At(i), kLoop, 4);
      envelope = 0.12 + 0.88 * swell * swell;
    }
    s[i] = envelope * tone[i];
  }
  return Normalised(s, 0.6);
}

std::vector<float> Strings() {
  constexpr double kLoop = 8.0;
  std::vector<double> s(Frames(kLoop));
  // 659.25, 698.5 and 987.75 Hz with two overtones each; the three notes
  // take turns to lead.
  std::vector<Partial> partials;
  const int notes[] = {5274, 5588, 7902};
  for (int n = 0; n < 3; ++n)
    for (int h = 1; h <= 3; ++h)
      partials.push_back({notes[n] * h, h == 1 ? 1.0 : (h == 2 ? 0.4 : 0.2), 1, 2.1 * n, 0.15});
  AddPartials(s, kLoop, partials);
  // The bow: a little band of noise, and a tremolo of 6 Hz (48 a loop).
  std::vector<float> bow(s.size() + Frames(0.5));
  Noise noise(0x53545249u);
  Filter band(1800.0, 0.5);
  for (float& v : bow) {
    band.Step(noise.Next());
    v = Clip(band.band());
  }
  FoldTail(bow, 0.5);
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double tremolo = 0.85 + 0.15 * Swell(At(i), kLoop, 48);
    s[i] = tremolo * (s[i] + 0.25 * bow[i]);
  }
  return Normalised(s, 0.5);
}

std::vector<float> Heartbeat() {
  constexpr double kLoop = 4.0;
  constexpr double kBeat = 0.8;  // 75 a minute: five beats a loop
  LoopMix mix(Frames(kLoop));
  for (int beat = 0; beat < 5; ++beat) {
    // Lub, then a softer dub: a thump whose pitch drops as it dies away,
    // with a short knock on top that small speakers carry.
    struct Thump {
      double at, from, to, level, decay;
    };
    const Thump thumps[] = {{beat * kBeat, 80.0, 45.0, 1.0, 0.09},
                            {beat * kBeat + 0.3, 70.0, 40.0, 0.6, 0.07}};
    for (const Thump& thump : thumps) {
      double phase = 0;
      const std::size_t first = Frames(thump.at);
      for (std::size_t i = 0; i < Frames(0.4); ++i) {
        const double t = At(i);
        const double hertz = thump.to + (thump.from - thump.to) * std::exp(-t / 0.03);
        phase += 2 * kPi * hertz / kRate;
        const double envelope = std::min(1.0, t / 0.004) * std::exp(-t / thump.decay);
        mix.Add(first + i, thump.level * envelope * (std::sin(phase) + 0.5 * std::sin(3 * phase)));
      }
      Ring(mix, thump.at, 4 * thump.from, 0.8 * thump.level, 0.04, 0.2);
      Ring(mix, thump.at, 7 * thump.from, 0.5 * thump.level, 0.025, 0.15);
    }
  }
  return Normalised(Saturated(mix, 2.5), 0.8);
}

std::vector<float> Pulse() {
  constexpr double kLoop = 4.0;
  constexpr double kStep = 0.25;  // sixteen notes a loop
  // Mostly 110 Hz, pulled a semitone up and down now and then.
  const double pattern[] = {110.0, 110.0, 116.54, 110.0, 110.0, 116.54, 103.83, 110.0};
  LoopMix mix(Frames(kLoop));
  for (int step = 0; step < 16; ++step) {
    const double hertz = pattern[step % 8];
    const double accent = step % 4 == 0 ? 1.0 : 0.55;
    // A plucked, reedy note: its upper partials die first.
    for (int h = 1; h <= 9; ++h)
      Ring(mix, step * kStep, hertz * h, accent / std::sqrt(h), 0.14 / std::sqrt(h), 0.45);
  }
  return Normalised(Saturated(mix, 1.5), 0.6);
}

std::vector<float> MenuTheme() {
  constexpr double kLoop = 16.0;
  std::vector<double> s(Frames(kLoop));
  // The hum: 55 Hz (880 cycles a loop) and its overtones, drifting slowly.
  AddPartials(s, kLoop,
              {{880, 1.0, 1, 0.0},
               {1760, 0.45, 2, 1.0},
               {2640, 0.3, 1, 2.0},
               {3520, 0.2, 3, 3.0},
               {4400, 0.12, 2, 4.0},
               {1244, 0.2, 1, 5.0, 0.0}});  // 77.75 Hz: the tritone again
  const std::vector<float> air = Air(s.size(), 0x4d454e55u, 220.0);
  for (std::size_t i = 0; i < s.size(); ++i) s[i] = 0.5 * s[i] + 0.4 * air[i];
  // Far-off bells: a falling line in A minor that slips onto the tritone.
  struct Note {
    double at, hertz;
  };
  const Note notes[] = {{0.5, 440.0}, {2.0, 523.25},  {3.5, 493.88},  {6.0, 311.13},
                        {8.5, 440.0}, {10.0, 523.25}, {11.5, 659.25}, {13.0, 622.25}};
  LoopMix bells(s.size());
  for (const Note& note : notes) {
    Ring(bells, note.at, note.hertz, 1.0, 2.8, 5.0);
    Ring(bells, note.at, note.hertz * 2.0, 0.3, 1.6, 4.0);
    Ring(bells, note.at, note.hertz * 2.76, 0.25, 1.0, 3.0);
    Ring(bells, note.at, note.hertz * 5.4, 0.08, 0.4, 1.5);
  }
  for (std::size_t i = 0; i < s.size(); ++i) s[i] += 0.35 * bells[i];
  return Normalised(s, 0.7);
}

}  // namespace engine::synth
