#include "engine/SynthClips.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>

#include "audio/SynthMakers.hpp"
#include "audio/SynthTools.hpp"
#include "engine/ContentCache.hpp"
#include "engine/Engine.hpp"

namespace engine {
namespace {

using namespace synth;

// Band-passed noise whose pitch and loudness follow slow gusts, over a low
// rumble; the gusts repeat every 4 s so the loop has no seam.
std::vector<float> Wind() {
  std::vector<float> s(Frames(4.25));
  Noise noise(0x57494e44u);
  Filter whistle(600.0, 0.35), rumble(90.0, 1.2);
  double gust = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (i % 64 == 0) {  // the gusts move slowly: the filter follows them in steps
      const double t = At(i);
      gust = 0.55 + 0.3 * std::sin(2 * kPi * t / 4.0) + 0.15 * std::sin(2 * kPi * 3.0 * t / 4.0 + 1.3);
      whistle.SetCutoff(320.0 + 520.0 * gust);
    }
    const double n = noise.Next();
    whistle.Step(n);
    rumble.Step(n);
    s[i] = Clip((0.5 * whistle.band() + 1.2 * rumble.low()) * (0.35 + gust));
  }
  FoldTail(s, 0.25);
  return s;
}

// Harsh crackle: hiss, a grainy sample-and-hold buzz that comes and goes in
// bursts, and sparse sharp pops.
std::vector<float> Static() {
  std::vector<float> s(Frames(1.1));
  Noise noise(0x53544154u);
  Filter hiss(4000.0, 0.7);
  double held = 0, burst = 0.5, pop = 0;
  std::size_t hold = 0, nextBurst = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double n = noise.Next();
    if (hold == 0) {
      held = noise.Next();
      hold = 1 + static_cast<std::size_t>(4.0 * (noise.Next() + 1.0));  // 1 to 9 samples: gritty
    }
    --hold;
    if (i >= nextBurst) {
      burst = 0.25 + 0.75 * std::abs(noise.Next());
      nextBurst = i + Frames(0.015) + static_cast<std::size_t>(Frames(0.02) * std::abs(noise.Next()));
    }
    if (noise.Next() > 0.9985f) pop = noise.Next() > 0 ? 1.0 : -1.0;  // about 30 a second
    pop *= 0.93;
    hiss.Step(n);
    s[i] = Clip(0.2 * hiss.high() + 0.3 * burst * held + 0.45 * pop);
  }
  FoldTail(s, 0.1);
  return s;
}

// One breath in 3 s: a soft, bright inhale, a short hold, then a longer,
// lower and louder exhale; silent at both ends so it loops cleanly.
std::vector<float> Breath() {
  std::vector<float> s(Frames(3.0));
  Noise noise(0x42524541u);
  Filter air(1500.0, 0.9);
  double envelope = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = At(i);
    // The envelope and the filter move slowly: both follow in steps of 16 samples.
    if (i % 16 == 0) {
      envelope = 0;
      if (t < 1.1) {
        const double rise = std::sin(kPi * t / 1.1);
        envelope = 0.4 * rise * rise;
        air.SetCutoff(1500.0 + 500.0 * t);
      } else if (t >= 1.3 && t < 2.8) {
        const double x = (t - 1.3) / 1.5;
        const double fall = std::sin(kPi * x);
        envelope = fall * std::sqrt(fall) * (1.0 - 0.3 * x);
        air.SetCutoff(900.0 - 300.0 * x);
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
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = At(i);
    if (noise.Next() > 0.997f) grain = 0.5 + 0.5 * std::abs(noise.Next());  // a crinkle starts
    grain *= 0.9975;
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

// A dissonant cluster (a minor second and a tritone over a low root) gliding
// up, with a shrill partial rising above it and a quickening tremolo. Each
// partial is a rotating phasor whose step follows the glide in short blocks,
// which is far cheaper than a sine a sample.
std::vector<float> Sting() {
  std::vector<float> s(Frames(1.5));
  struct Partial {
    double from, to, level;
    double re = 1, im = 0;  // the phasor
  };
  Partial partials[] = {{110.0, 131.0, 0.30},
                        {116.5, 139.0, 0.25},
                        {155.6, 185.0, 0.22},
                        {466.2, 622.0, 0.12},
                        {880.0, 1480.0, 0.08}};
  constexpr std::size_t kBlock = 32;
  for (std::size_t start = 0; start < s.size(); start += kBlock) {
    const double t = At(start);
    const double rise = (t / 1.5) * std::sqrt(t / 1.5);
    const double tremolo = 1.0 - 0.3 * (0.5 + 0.5 * std::sin(2 * kPi * (4.0 + 8.0 * t) * t));
    double stepRe[std::size(partials)], stepIm[std::size(partials)];
    for (std::size_t p = 0; p < std::size(partials); ++p) {
      Partial& partial = partials[p];
      const double hertz = partial.from + (partial.to - partial.from) * rise;
      stepRe[p] = std::cos(2 * kPi * hertz / kRate);
      stepIm[p] = std::sin(2 * kPi * hertz / kRate);
      const double length = std::hypot(partial.re, partial.im);  // rounding drifts it a little
      partial.re /= length;
      partial.im /= length;
    }
    for (std::size_t i = start; i < std::min(start + kBlock, s.size()); ++i) {
      double tone = 0;
      for (std::size_t p = 0; p < std::size(partials); ++p) {
        Partial& partial = partials[p];
        const double re = partial.re * stepRe[p] - partial.im * stepIm[p];
        partial.im = partial.im * stepRe[p] + partial.re * stepIm[p];
        partial.re = re;
        tone += partial.level * partial.im;
      }
      const double at = At(i);
      const double envelope =
          std::min(1.0, at / 0.03) * (0.6 + 0.4 * at / 1.5) * std::min(1.0, (1.5 - at) / 0.3);
      s[i] = Clip(tone * tremolo * envelope);
    }
  }
  return s;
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
    phase += (180.0 + 140.0 * spin) / kRate;
    phase -= std::floor(phase);
    const double buzz = 2.0 * phase - 1.0;  // a sawtooth: the motor's hum
    gears.Step(noise.Next());
    const double envelope = std::min(1.0, t / 0.01) * std::min(1.0, (0.35 - t) / 0.03);
    s[i] = Clip((0.25 * buzz + 0.35 * gears.band() * (0.5 + 0.5 * std::sin(2 * kPi * 60.0 * t))) * envelope);
  }
  return s;
}

const std::map<std::string, std::function<std::vector<float>()>, std::less<>>& Makers() {
  static const std::map<std::string, std::function<std::vector<float>()>, std::less<>> makers{
      {"breath", Breath},
      {"click", Click},
      {"creak", Creak},
      {"drone", Drone},
      {"footstep1", [] { return Footstep(1); }},
      {"footstep2", [] { return Footstep(2); }},
      {"footstep3", [] { return Footstep(3); }},
      {"footstep4", [] { return Footstep(4); }},
      {"heartbeat", Heartbeat},
      {"menu", MenuTheme},
      {"owl", Owl},
      {"paper", Paper},
      {"pulse", Pulse},
      {"rise", Rise},
      {"rustle", Rustle},
      {"static", Static},
      {"sting", Sting},
      {"strings", Strings},
      {"throb", Throb},
      {"twig", Twig},
      {"wind", Wind},
      {"zoom", Zoom}};
  return makers;
}

}  // namespace

std::shared_ptr<AudioClip> SynthClips::Make(std::string_view name) {
  auto maker = Makers().find(name);
  if (maker == Makers().end()) return nullptr;
  return std::make_shared<AudioClip>(std::string(name), 1, kSampleRate, maker->second());
}

std::shared_ptr<AudioClip> SynthClips::LoadOrMake(ContentCache& cache, std::string_view name, int version) {
  if (Makers().find(name) == Makers().end()) return nullptr;
  if (!cache.enabled()) return Make(name);
  // Samples are kept as the floats they are (little-endian on every target).
  const std::string entry = "clip-" + std::string(name);
  const std::string key = "synth clip " + std::string(name) + " v" + std::to_string(version) + " mono " +
                          std::to_string(kSampleRate) + " Hz float32";
  if (auto bytes = cache.Load(entry, key); bytes && !bytes->empty() && bytes->size() % sizeof(float) == 0) {
    std::vector<float> samples(bytes->size() / sizeof(float));
    std::memcpy(samples.data(), bytes->data(), bytes->size());
    return std::make_shared<AudioClip>(std::string(name), 1, kSampleRate, std::move(samples));
  }
  auto clip = Make(name);
  const std::vector<float>& samples = clip->samples();
  cache.Store(
      entry, key,
      std::span(reinterpret_cast<const std::uint8_t*>(samples.data()), samples.size() * sizeof(float)));
  return clip;
}

std::shared_ptr<AudioClip> SynthClips::Get(std::string_view name) {
  static std::mutex mutex;
  static std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> made;
  std::lock_guard lock(mutex);
  auto found = made.find(name);
  if (found != made.end()) return found->second;
  Engine* engine = Engine::TryGet();
  auto clip = engine != nullptr ? LoadOrMake(engine->cache(), name) : Make(name);
  if (!clip) return nullptr;
  made.emplace(std::string(name), clip);
  return clip;
}

std::vector<std::string> SynthClips::Names() {
  std::vector<std::string> names;
  for (const auto& [name, maker] : Makers()) names.push_back(name);
  return names;
}

}  // namespace engine
