/*
 * Turns interleaved samples into loudness, peak, level and repetition figures. Loudness and peaks
 * come from libebur128 through a fresh meter per call, while window levels, the high-pass and the
 * repeat search are worked out here. Larger measures build on smaller ones: loss on two loudness
 * runs, quiet depth on momentary loudness, repeats on window levels. No state outlives a call.
 */
#include "SoundMeasures.hpp"

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numeric>

namespace sound {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kMinusInf = -std::numeric_limits<double>::infinity();

// Owns one meter for the length of a scope. ebur128_init gives null on failure, so callers test
// state before use; copying is barred because two owners would destroy the same meter.
struct State {
  ebur128_state* state = nullptr;
  State(const Signal& s, int mode)
      : state(ebur128_init(static_cast<unsigned>(s.channels), static_cast<unsigned long>(s.rate), mode)) {}
  ~State() {
    if (state) ebur128_destroy(&state);
  }
  State(const State&) = delete;
  State& operator=(const State&) = delete;
};

double Db(double linear) { return linear > 0 ? 20.0 * std::log10(linear) : kMinusInf; }

// A biquad (direct form I) with the cookbook's high-pass coefficients.
struct HighPass {
  double b0, b1, b2, a1, a2;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  HighPass(double hertz, double rate) {
    const double w = 2 * kPi * hertz / rate;
    const double alpha = std::sin(w) / (2 * std::sqrt(0.5));
    const double a0 = 1 + alpha;
    // The coefficients are divided by a0 here, so Step needs no a0 term. b0 + b1 + b2 comes to 0,
    // so a constant input fades to nothing.
    b0 = (1 + std::cos(w)) / 2 / a0;
    b1 = -(1 + std::cos(w)) / a0;
    b2 = b0;
    a1 = -2 * std::cos(w) / a0;
    a2 = (1 - alpha) / a0;
  }
  double Step(double x) {
    const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
  }
};

// Feeds one hop at a time and reads the meter after each; a tail shorter than a hop gives no
// value. Early values cover a window not yet filled with signal.
std::vector<double> Series(const Signal& signal, double hop, bool shortTerm) {
  std::vector<double> out;
  State s(signal, EBUR128_MODE_S);
  if (!s.state) return out;
  // At least one frame, or the loop below would never advance.
  const std::size_t step = std::max<std::size_t>(1, static_cast<std::size_t>(hop * signal.rate));
  const std::size_t frames = signal.frames();
  for (std::size_t at = 0; at + step <= frames; at += step) {
    ebur128_add_frames_float(s.state, signal.samples.data() + at * static_cast<std::size_t>(signal.channels),
                             step);
    double v = kMinusInf;
    if (shortTerm)
      ebur128_loudness_shortterm(s.state, &v);
    else
      ebur128_loudness_momentary(s.state, &v);
    out.push_back(v);
  }
  return out;
}

}  // namespace

Signal Signal::Slice(double from, double to) const {
  const auto frame = [this](double t) {
    return std::min(frames(), static_cast<std::size_t>(std::max(0.0, t) * rate));
  };
  // b is never below a, so a reversed range gives an empty signal. In stereo at 48000 Hz, 0.5 to 1
  // s is frames 24000 to 48000, hence samples 48000 to 96000.
  const std::size_t a = frame(from), b = std::max(a, frame(to));
  const auto c = static_cast<std::size_t>(channels);
  Signal out{{samples.begin() + static_cast<std::ptrdiff_t>(a * c),
              samples.begin() + static_cast<std::ptrdiff_t>(b * c)},
             channels,
             rate};
  return out;
}

Loudness Measure(const Signal& signal) {
  Loudness l{kMinusInf, 0, kMinusInf, kMinusInf};
  State s(signal, EBUR128_MODE_I | EBUR128_MODE_LRA | EBUR128_MODE_TRUE_PEAK);
  if (!s.state || signal.frames() == 0) return l;
  ebur128_add_frames_float(s.state, signal.samples.data(), signal.frames());
  ebur128_loudness_global(s.state, &l.integrated);
  ebur128_loudness_range(s.state, &l.range);
  double truePeak = 0, samplePeak = 0;
  // Peaks are linear amplitudes per channel, so the maximum is taken first and turned into dB
  // once.
  for (int c = 0; c < signal.channels; ++c) {
    double v = 0;
    ebur128_true_peak(s.state, static_cast<unsigned>(c), &v);
    truePeak = std::max(truePeak, v);
    ebur128_sample_peak(s.state, static_cast<unsigned>(c), &v);
    samplePeak = std::max(samplePeak, v);
  }
  l.truePeak = Db(truePeak);
  l.samplePeak = Db(samplePeak);
  return l;
}

double IntegratedLoudness(const Signal& signal) {
  State s(signal, EBUR128_MODE_I);
  double v = kMinusInf;
  if (!s.state || signal.frames() == 0) return v;
  ebur128_add_frames_float(s.state, signal.samples.data(), signal.frames());
  ebur128_loudness_global(s.state, &v);
  return v;
}

std::vector<double> ShortTermLoudness(const Signal& signal, double hop) { return Series(signal, hop, true); }
std::vector<double> MomentaryLoudness(const Signal& signal, double hop) { return Series(signal, hop, false); }

Signal HighPassed(const Signal& signal, double hertz) {
  Signal out = signal;
  for (int c = 0; c < signal.channels; ++c) {
    // A new filter for each channel keeps one channel's history out of another's.
    HighPass filter(hertz, signal.rate);
    for (std::size_t i = static_cast<std::size_t>(c); i < out.samples.size();
         i += static_cast<std::size_t>(signal.channels))
      out.samples[i] = static_cast<float>(filter.Step(out.samples[i]));
  }
  return out;
}

double HighPassLoss(const Signal& signal, double hertz) {
  return IntegratedLoudness(signal) - IntegratedLoudness(HighPassed(signal, hertz));
}

std::vector<double> WindowLevels(const Signal& signal, double window) {
  std::vector<double> levels;
  // Counts samples of all channels: 0.4 s of 48000 Hz stereo is 38400. An incomplete last window
  // is left out.
  const std::size_t n =
      static_cast<std::size_t>(window * signal.rate) * static_cast<std::size_t>(signal.channels);
  if (n == 0) return levels;
  for (std::size_t at = 0; at + n <= signal.samples.size(); at += n) {
    double sum = 0;
    for (std::size_t i = at; i < at + n; ++i)
      sum += static_cast<double>(signal.samples[i]) * signal.samples[i];
    levels.push_back(sum > 0 ? 10.0 * std::log10(sum / static_cast<double>(n)) : kMinusInf);
  }
  return levels;
}

double QuietDepth(const Signal& signal) {
  std::vector<double> levels = MomentaryLoudness(signal, 0.4);
  // The negated test drops NaN as well as -inf; NaN would break the ordering std::sort relies on.
  std::erase_if(levels, [](double v) { return !(v > -70.0); });
  if (levels.size() < 10) return 0;
  std::sort(levels.begin(), levels.end());
  // With 50 windows this is entry 25 less entry 5 of the sorted levels.
  return levels[levels.size() / 2] - levels[levels.size() / 10];
}

Repeat StrongestRepeat(const Signal& signal, double minLag, double maxLag, double bandHertz) {
  const Signal band = bandHertz > 0 ? HighPassed(signal, bandHertz) : signal;
  constexpr double kStep = 0.05;
  std::vector<double> env = WindowLevels(band, kStep);
  // Silent windows are -inf, which would turn the differences of running sums below into NaN.
  for (double& v : env) v = std::max(v, -100.0);
  // Take away the slow trend: the mean over 8 s around each point.
  const std::size_t half = static_cast<std::size_t>(4.0 / kStep);
  std::vector<double> prefix(env.size() + 1, 0.0);
  for (std::size_t i = 0; i < env.size(); ++i) prefix[i + 1] = prefix[i] + env[i];
  std::vector<double> detrended(env.size());
  for (std::size_t i = 0; i < env.size(); ++i) {
    // The window is cut off at the ends, so the divisor varies: point 0 averages 81 values in a
    // long signal, point 100 averages 161.
    const std::size_t a = i > half ? i - half : 0, b = std::min(env.size(), i + half + 1);
    detrended[i] = env[i] - (prefix[b] - prefix[a]) / static_cast<double>(b - a);
  }
  Repeat best;
  const auto lo = static_cast<std::size_t>(minLag / kStep), hi = static_cast<std::size_t>(maxLag / kStep);
  for (std::size_t lag = lo; lag <= hi && lag + 10 < detrended.size(); ++lag) {
    double xy = 0, xx = 0, yy = 0;
    for (std::size_t i = 0; i + lag < detrended.size(); ++i) {
      const double x = detrended[i], y = detrended[i + lag];
      xy += x * y;
      xx += x * x;
      yy += y * y;
    }
    // Scaling by the energy of the overlap itself keeps long lags, which have fewer pairs,
    // comparable with short ones.
    const double r = xx > 0 && yy > 0 ? xy / std::sqrt(xx * yy) : 0;
    // Strictly greater, starting from 0: ties keep the shorter lag, and with no positive
    // correlation the result stays at lag 0.
    if (r > best.correlation) best = {static_cast<double>(lag) * kStep, r};
  }
  return best;
}

double CombinedLoopSeconds(const std::vector<std::size_t>& frames, int rate) {
  std::size_t period = 1;
  // Zero lengths are skipped because lcm with 0 is 0. Loops of 48000 and 72000 frames at 48000 Hz
  // meet after 144000 frames, 3 s.
  for (std::size_t f : frames)
    if (f > 0) period = std::lcm(period, f);
  return static_cast<double>(period) / rate;
}

}  // namespace sound
