// The wind and the match's effects: the static and the breathing that tell
// the stalker is near, its sting, and the player's page, flashlight and zoom.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/SynthClips.hpp"
#include "engine/SynthTools.hpp"
#include "game/GameClips.hpp"

namespace game::synth {
namespace {

using namespace engine::synth;

// The wind's body: noise through a band that opens as a gust rises, over a
// low rumble, in gusts and lulls that never come round the same way within
// the 23 s loop; the lulls fall almost to nothing, so the night goes quiet
// between gusts. It sounds with "windhigh", a loop of another length.
std::vector<float> Wind() {
  constexpr double kLoop = 23.0;
  std::vector<float> s(Frames(kLoop + 0.5));
  Noise noise(0x57494e44u);
  Filter whistle(600.0, 0.35), body(260.0, 0.7), rumble(90.0, 1.2);
  double gust = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (i % 64 == 0) {  // the gusts move slowly: the filters follow them in steps
      const double t = At(i);
      const double g = std::clamp(1.6 * (Drift(t, kLoop, {2, 3, 5, 8}, 0.4) - 0.5) + 0.5, 0.0, 1.0);
      gust = g * g;
      whistle.SetCutoff(330.0 + 900.0 * g);
      body.SetCutoff(200.0 + 300.0 * g);
    }
    const double n = noise.Next();
    whistle.Step(n);
    body.Step(n);
    rumble.Step(n);
    s[i] = Clip((0.55 * whistle.band() + 0.45 * body.band() + 0.9 * rumble.low()) * (0.05 + gust));
  }
  FoldTail(s, 0.5);
  return Normalised(std::vector<double>(s.begin(), s.end()), 0.7);
}

// The wind in the branches: a thin whistle that comes and goes several times
// a loop, each time gliding its own way, over a hiss of leaves, in a loop of 20.5 s, so with the wind's
// body (23 s) the two come round together only after minutes.
std::vector<float> WindHigh() {
  constexpr double kLoop = 20.5;
  std::vector<float> s(Frames(kLoop + 0.5));
  Noise noise(0x57484947u);
  Filter whistle(1400.0, 0.06), leaves(3500.0, 0.8);
  double level = 0, hiss = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (i % 64 == 0) {
      const double t = At(i);
      const double d = Drift(t, kLoop, {4, 7, 9, 13}, 1.9);
      const double whistling = std::clamp(2.5 * (d - 0.52), 0.0, 1.0);
      level = whistling * whistling;
      hiss = 0.15 + 0.85 * Drift(t, kLoop, {2, 5}, 0.7);
      whistle.SetCutoff(900.0 + 1400.0 * Drift(t, kLoop, {5, 8, 11}, 2.8));
    }
    const double n = noise.Next();
    whistle.Step(n);
    leaves.Step(n);
    s[i] = Clip(0.35 * whistle.band() * level + 0.12 * leaves.band() * hiss);
  }
  FoldTail(s, 0.5);
  return Normalised(std::vector<double>(s.begin(), s.end()), 0.6);
}

// Harsh crackle: hiss, a grainy sample-and-hold buzz that comes and goes in
// bursts, sparse sharp pops, and now and then a moment where it drops out;
// 20 s of it, so no pattern in it comes round soon.
std::vector<float> Static() {
  constexpr double kLoop = 20.0;
  std::vector<float> s(Frames(kLoop + 0.1));
  Noise noise(0x53544154u);
  Filter hiss(6000.0, 0.7), body(900.0, 0.5);
  double held = 0, burst = 0.5, pop = 0, gate = 1, gateTarget = 1;
  std::size_t hold = 0, nextBurst = 0, nextGate = 0;
  const double popChance = Chance(0.00075), popDecay = Decay(0.93), gateStep = 1.0 / Frames(0.004);
  const double holdScale = Rate() / 22050.0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double n = noise.Next();
    if (hold == 0) {
      held = noise.Next();
      hold = 1 + static_cast<std::size_t>(holdScale * 4.0 * (noise.Next() + 1.0));  // gritty
    }
    --hold;
    if (i >= nextBurst) {
      burst = 0.25 + 0.75 * std::abs(noise.Next());
      nextBurst = i + Frames(0.015) + static_cast<std::size_t>(Frames(0.02) * std::abs(noise.Next()));
    }
    if (i >= nextGate) {  // mostly on; one stretch in eight a short drop-out
      const bool drop = noise.Unit() < 0.125;
      gateTarget = drop ? 0.08 : 1.0;
      nextGate = i + Frames(drop ? 0.05 + 0.15 * noise.Unit() : 0.2 + 0.9 * noise.Unit());
    }
    gate += std::clamp(gateTarget - gate, -gateStep, gateStep);
    if (noise.Unit() < popChance) pop = noise.Next() > 0 ? 1.0 : -1.0;
    pop *= popDecay;
    hiss.Step(n);
    body.Step(held);
    s[i] = Clip(gate * (0.2 * hiss.high() + 0.25 * burst * held + 0.2 * burst * body.band()) + 0.45 * pop);
  }
  FoldTail(s, 0.1);
  return s;
}

// Seven breaths of a winded runner, each its own length and depth: a soft,
// bright inhale, a short hold, then a longer, lower and louder exhale; 21.2 s
// in all, silent where the loop closes.
std::vector<float> Breath() {
  struct One {
    double in, hold, out, rest, depth;
  };
  const One breaths[] = {{1.1, 0.2, 1.5, 0.2, 1.0},   {0.9, 0.15, 1.3, 0.3, 0.85},
                         {1.2, 0.25, 1.7, 0.15, 1.0}, {1.0, 0.1, 1.4, 0.35, 0.9},
                         {0.95, 0.2, 1.6, 0.25, 0.8}, {1.15, 0.2, 1.55, 0.45, 0.95},
                         {1.05, 0.3, 1.45, 0.3, 0.9}};
  double total = 0;
  for (const One& b : breaths) total += b.in + b.hold + b.out + b.rest;
  std::vector<float> s(Frames(total));
  Noise noise(0x42524541u);
  Filter air(1500.0, 0.9);
  double envelope = 0, start = 0;
  std::size_t which = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = At(i);
    while (which + 1 < std::size(breaths) &&
           t >= start + breaths[which].in + breaths[which].hold + breaths[which].out + breaths[which].rest) {
      const One& b = breaths[which];
      start += b.in + b.hold + b.out + b.rest;
      ++which;
    }
    const One& b = breaths[which];
    const double x = t - start;
    // The envelope and the filter move slowly: both follow in steps of 16 samples.
    if (i % 16 == 0) {
      envelope = 0;
      if (x < b.in) {
        const double rise = std::sin(kPi * x / b.in);
        envelope = 0.4 * b.depth * rise * rise;
        air.SetCutoff(1500.0 + 500.0 * x);
      } else if (x >= b.in + b.hold && x < b.in + b.hold + b.out) {
        const double y = (x - b.in - b.hold) / b.out;
        const double fall = std::sin(kPi * y);
        envelope = b.depth * fall * std::sqrt(fall) * (1.0 - 0.3 * y);
        air.SetCutoff(900.0 - 300.0 * y);
      }
    }
    air.Step(noise.Next());
    s[i] = Clip(1.3 * air.band() * envelope);
  }
  return s;
}

// A rustle: grains of bright noise at random moments, each a short decaying
// crackle, under an envelope that rises quickly and fades out.
std::vector<float> Paper() {
  std::vector<float> s(Frames(0.5));
  Noise noise(0x50415045u);
  Filter bright(3500.0, 0.6);
  double grain = 0;
  const double chance = Chance(0.0015), decay = Decay(0.9975);
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = At(i);
    if (noise.Unit() < chance) grain = 0.5 + 0.5 * std::abs(noise.Next());  // a crinkle starts
    grain *= decay;
    bright.Step(noise.Next());
    const double envelope = std::min(1.0, t / 0.02) * std::exp(-3.0 * t) * std::min(1.0, (0.5 - t) / 0.05);
    s[i] = Clip((0.5 * grain + 0.08) * bright.high() * envelope);
  }
  return s;
}

// A switch: a sharp noise transient, then two quickly damped resonances.
std::vector<float> Click() {
  std::vector<float> s(Frames(0.05));
  Noise noise(0x434c4943u);
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = At(i);
    const double tick = noise.Next() * std::exp(-900.0 * t);
    const double body = std::sin(2 * kPi * 2100.0 * t) * std::exp(-120.0 * t) +
                        0.5 * std::sin(2 * kPi * 3400.0 * t) * std::exp(-200.0 * t);
    s[i] = Clip(0.4 * tick + 0.5 * body);
  }
  return s;
}

// The stalker's sting. It hits: a crack of bright noise and a struck,
// inharmonic metal clang, all in the first milliseconds. Under it a
// dissonant cluster (a minor second and a tritone) of bowed, buzzing notes,
// each with its harmonics up to about 5 kHz, swells and glides up as a
// shrill partial climbs above it and the tremolo quickens. Each partial is a
// rotating phasor whose step follows the glide in short blocks, far cheaper
// than a sine a sample.
std::vector<float> Sting() {
  constexpr double kLength = 1.5;
  std::vector<double> s(Frames(kLength));
  struct Partial {
    double from, to, level;
    double re = 1, im = 0;  // the phasor
  };
  std::vector<Partial> partials;
  for (double root : {220.0, 233.08, 311.13}) {
    for (int h = 1; h <= 16; ++h) {
      if (root * h * 1.19 > 5200.0) break;
      partials.push_back({root * h, root * h * 1.19, 0.3 / std::pow(h, 0.85)});
    }
  }
  partials.push_back({110.0, 130.8, 0.25});    // weight underneath
  partials.push_back({1760.0, 2960.0, 0.06});  // the shrill line
  partials.push_back({1864.7, 3136.0, 0.04});  // rubbing against it
  const std::size_t block = Frames(1.0 / 1378.0) + 1;
  for (std::size_t start = 0; start < s.size(); start += block) {
    const double t = At(start);
    const double rise = (t / kLength) * std::sqrt(t / kLength);
    const double tremolo = 1.0 - 0.35 * (0.5 + 0.5 * std::sin(2 * kPi * (4.0 + 9.0 * t) * t));
    std::vector<double> stepRe(partials.size()), stepIm(partials.size());
    for (std::size_t p = 0; p < partials.size(); ++p) {
      Partial& partial = partials[p];
      const double hertz = partial.from + (partial.to - partial.from) * rise;
      stepRe[p] = std::cos(2 * kPi * hertz / Rate());
      stepIm[p] = std::sin(2 * kPi * hertz / Rate());
      const double length = std::hypot(partial.re, partial.im);  // rounding drifts it a little
      partial.re /= length;
      partial.im /= length;
    }
    for (std::size_t i = start; i < std::min(start + block, s.size()); ++i) {
      double tone = 0;
      for (std::size_t p = 0; p < partials.size(); ++p) {
        Partial& partial = partials[p];
        const double re = partial.re * stepRe[p] - partial.im * stepIm[p];
        partial.im = partial.im * stepRe[p] + partial.re * stepIm[p];
        partial.re = re;
        tone += partial.level * partial.im;
      }
      const double at = At(i);
      const double envelope =
          std::min(1.0, at / 0.004) * (0.45 + 0.55 * at / kLength) * std::min(1.0, (kLength - at) / 0.3);
      s[i] = tone * tremolo * envelope;
    }
  }
  // The hit: a crack of noise, bright and then darker, and a clang whose
  // partials (a struck plate's, not a string's) die within half a second.
  Noise noise(0x5354494eu);
  Filter crack(3000.0, 0.5), thud(180.0, 0.9);
  const double clang[][3] = {{523.0, 0.5, 0.35},  {1187.0, 0.4, 0.28}, {1834.0, 0.35, 0.2},
                             {2711.0, 0.3, 0.14}, {3643.0, 0.25, 0.1}, {4877.0, 0.2, 0.07}};
  for (std::size_t i = 0; i < Frames(0.6); ++i) {
    const double t = At(i);
    const double n = noise.Next();
    crack.Step(n);
    thud.Step(n);
    double hit = 1.6 * crack.high() * std::exp(-t / 0.018) + 0.9 * n * std::exp(-t / 0.002) +
                 2.5 * thud.low() * std::exp(-t / 0.05);
    for (const auto& c : clang) hit += c[1] * std::sin(2 * kPi * c[0] * t) * std::exp(-t / c[2]);
    s[i] += 0.5 * hit * std::min(1.0, t / 0.0005);
  }
  return Normalised(s, 0.7);
}

// A camera lens motor: a buzzing whirr whose pitch rises as it spins up and
// falls as it stops, through a little gear noise.
std::vector<float> Zoom() {
  std::vector<float> s(Frames(0.35));
  Noise noise(0x5a4f4f4du);
  Filter gears(2400.0, 0.4);
  double phase = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = At(i);
    const double spin = std::sin(kPi * t / 0.35);  // up, then down again
    const double step = (180.0 + 140.0 * spin) / Rate();
    phase += step;
    phase -= std::floor(phase);
    const double buzz = SoftSaw(phase, step);  // the motor's hum
    gears.Step(noise.Next());
    const double envelope = std::min(1.0, t / 0.01) * std::min(1.0, (0.35 - t) / 0.03);
    s[i] = Clip((0.25 * buzz + 0.35 * gears.band() * (0.5 + 0.5 * std::sin(2 * kPi * 60.0 * t))) * envelope);
  }
  return s;
}

}  // namespace

using clips::kBrightSampleRate;
using clips::kVersion;

ENGINE_REGISTER_SYNTH_CLIP("wind", kBrightSampleRate, kVersion, Wind);
ENGINE_REGISTER_SYNTH_CLIP("windhigh", kBrightSampleRate, kVersion, WindHigh);
ENGINE_REGISTER_SYNTH_CLIP("static", kBrightSampleRate, kVersion, Static);
ENGINE_REGISTER_SYNTH_CLIP("breath", kBrightSampleRate, kVersion, Breath);
ENGINE_REGISTER_SYNTH_CLIP("paper", kBrightSampleRate, kVersion, Paper);
ENGINE_REGISTER_SYNTH_CLIP("click", kBrightSampleRate, kVersion, Click);
ENGINE_REGISTER_SYNTH_CLIP("sting", kBrightSampleRate, kVersion, Sting);
ENGINE_REGISTER_SYNTH_CLIP("zoom", kBrightSampleRate, kVersion, Zoom);

}  // namespace game::synth
