// The pieces synthesised clips are built from (see SynthClips.hpp): seeded
// noise, a filter, exactly periodic oscillators, slow envelopes, and the two
// ways a clip is made to loop.
//
//   std::vector<float> Hiss() {
//     using namespace engine::synth;
//     std::vector<float> s(Frames(2.0));
//     Noise noise(0x48495353u);
//     Filter air(3000.0, 0.7);
//     for (float& v : s) {
//       air.Step(noise.Next());
//       v = Clip(0.3 * air.band());
//     }
//     return s;
//   }
//
// Nothing here reads a clock or a random source that varies, so a clip is the
// same sample for sample on every run and every machine.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace engine::synth {

inline constexpr double kPi = 3.14159265358979323846;

// The sample rate of the clip being made: each clip is made at its own rate
// (noise and sharp attacks need 44.1 kHz, low hums do not), which SynthClips
// sets around each maker with a RateScope; 22,050 Hz outside one.
namespace detail {
inline thread_local double rate = 22050;
}
inline double Rate() { return detail::rate; }
class RateScope {
 public:
  explicit RateScope(double rate) : previous_(detail::rate) { detail::rate = rate; }
  ~RateScope() { detail::rate = previous_; }
  RateScope(const RateScope&) = delete;
  RateScope& operator=(const RateScope&) = delete;

 private:
  double previous_;
};

// A per-sample decay factor or chance tuned at 22,050 Hz, giving the same
// time course at the current rate.
inline double Decay(double perSampleAt22k) { return std::pow(perSampleAt22k, 22050.0 / Rate()); }
inline double Chance(double perSampleAt22k) { return perSampleAt22k * 22050.0 / Rate(); }

inline std::size_t Frames(double seconds) { return static_cast<std::size_t>(seconds * Rate()); }
inline double At(std::size_t i) { return static_cast<double>(i) / Rate(); }
inline float Clip(double v) { return static_cast<float>(std::clamp(v, -1.0, 1.0)); }

// Scales `s` so its loudest sample is `peak`.
inline std::vector<float> Normalised(const std::vector<double>& s, double peak) {
  double loudest = 0;
  for (double v : s) loudest = std::max(loudest, std::abs(v));
  const double gain = loudest > 0 ? peak / loudest : 0;
  std::vector<float> out(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) out[i] = Clip(gain * s[i]);
  return out;
}

// xorshift32: small, fast and the same everywhere.
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : state_(seed ? seed : 1u) {}
  // Uniform in [-1, 1].
  float Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_ / 2147483647.5 - 1.0);
  }
  // Uniform in [0, 1].
  double Unit() { return 0.5 * (Next() + 1.0); }

 private:
  std::uint32_t state_;
};

// Chamberlin's state-variable filter: low-, band- and high-pass of one input
// at once. Stable up to about a sixth of the rate: higher cut-offs are held there.
class Filter {
 public:
  Filter(double cutoff, double damping) : damping_(damping) { SetCutoff(cutoff); }
  void SetCutoff(double hertz) { f_ = 2.0 * std::sin(kPi * std::min(hertz, Rate() / 6.5) / Rate()); }
  void Step(double in) {
    low_ += f_ * band_;
    high_ = in - low_ - damping_ * band_;
    band_ += f_ * high_;
  }
  double low() const { return low_; }
  double band() const { return band_; }
  double high() const { return high_; }

 private:
  double damping_;
  double f_ = 0;
  double low_ = 0, band_ = 0, high_ = 0;
};

// A sine that makes a whole number of cycles in a loop of `loopFrames`, so
// the loop closes on itself. It turns a phasor sample by sample and resets
// it from the exact phase every block, so rounding never drifts it.
class LoopSine {
 public:
  LoopSine(std::int64_t cycles, std::size_t loopFrames, double phase = 0)
      : cycles_(cycles), frames_(static_cast<std::int64_t>(loopFrames)), offset_(phase) {
    const double step = 2 * kPi * static_cast<double>(cycles) / static_cast<double>(frames_);
    stepRe_ = std::cos(step);
    stepIm_ = std::sin(step);
  }
  // The value at frame i; frames must be asked for in order from 0.
  double At(std::size_t i) {
    if (i % kBlock == 0) {
      const std::int64_t turn = (cycles_ * static_cast<std::int64_t>(i)) % frames_;
      const double angle = 2 * kPi * static_cast<double>(turn) / static_cast<double>(frames_) + offset_;
      re_ = std::cos(angle);
      im_ = std::sin(angle);
    } else {
      const double re = re_ * stepRe_ - im_ * stepIm_;
      im_ = im_ * stepRe_ + re_ * stepIm_;
      re_ = re;
    }
    return im_;
  }

 private:
  static constexpr std::size_t kBlock = 256;
  std::int64_t cycles_, frames_;
  double offset_;
  double stepRe_, stepIm_;
  double re_ = 1, im_ = 0;
};

// A slow wave for envelopes and sweeps: `cycles` whole cycles over a loop of
// `seconds`, from 0 to 1 and back.
inline double Swell(double t, double seconds, int cycles, double phase = 0) {
  return 0.5 - 0.5 * std::cos(2 * kPi * cycles * t / seconds + phase);
}

// Makes a loop seamless: the clip is made `fade` seconds longer than it will
// be, and that tail is faded into its start with equal power.
inline void FoldTail(std::vector<float>& s, double fade) {
  const std::size_t n = Frames(fade);
  const std::size_t length = s.size() - n;
  for (std::size_t i = 0; i < n; ++i) {
    const double x = (static_cast<double>(i) + 0.5) / static_cast<double>(n);
    s[i] = Clip(s[i] * std::sin(kPi / 2 * x) + s[length + i] * std::cos(kPi / 2 * x));
  }
  s.resize(length);
}

// A sawtooth from -1 to 1 with its step smoothed over one sample either side
// (polyBLEP), so its harmonics fold back under the rate far less than a bare
// ramp's. `phase` is in cycles and advances by `step` cycles a sample.
inline double SoftSaw(double phase, double step) {
  double v = 2.0 * phase - 1.0;
  if (phase < step) {
    const double x = phase / step;
    v -= x + x - x * x - 1.0;
  } else if (phase > 1.0 - step) {
    const double x = (phase - 1.0) / step;
    v -= x * x + x + x + 1.0;
  }
  return v;
}

// A slow, irregular level between 0 and 1 for a loop of `seconds`: swells of
// several whole numbers of cycles (so it closes on itself) with unrelated
// phases, so nothing in it comes round again within the loop.
inline double Drift(double t, double seconds, std::initializer_list<int> cycles, double phase) {
  double sum = 0, weight = 0, w = 1.0;
  double p = phase;
  for (int c : cycles) {
    sum += w * std::sin(2 * kPi * c * t / seconds + p);
    weight += w;
    w *= 0.7;
    p = p * 1.618 + 2.4;
  }
  return 0.5 + 0.5 * sum / weight;
}

// Adds a sound event into a loop at frame `start`: whatever runs past the
// end continues from the start, so events ring across the seam.
class LoopMix {
 public:
  explicit LoopMix(std::size_t frames) : s_(frames, 0.0) {}
  void Add(std::size_t frame, double value) { s_[frame % s_.size()] += value; }
  std::size_t size() const { return s_.size(); }
  double operator[](std::size_t i) const { return s_[i]; }
  std::vector<float> Take(double gain = 1.0) const {
    std::vector<float> out(s_.size());
    for (std::size_t i = 0; i < s_.size(); ++i) out[i] = Clip(gain * s_[i]);
    return out;
  }

 private:
  std::vector<double> s_;
};

}  // namespace engine::synth
