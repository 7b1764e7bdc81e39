// SoundMeasures: what a mixing engineer reads off a sound, worked out from
// its samples: EBU R128 loudness (through libebur128), true peak, what a
// small speaker keeps of it, how quiet its quiet stretches are and how soon
// it repeats itself.
//
//   sound::Signal mix{samples, 2, 48000};
//   sound::Loudness l = sound::Measure(mix);        // integrated, range, peak
//   double lost = sound::HighPassLoss(mix);         // LU lost through 300 Hz
//
// A Signal holds interleaved float frames. Loudness is in LUFS (LU for
// differences); a signal too short or too quiet to measure reads -inf.
#pragma once

#include <cstddef>
#include <vector>

namespace sound {

struct Signal {
  std::vector<float> samples;  // interleaved
  int channels = 1;
  int rate = 48000;
  std::size_t frames() const {
    return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0;
  }
  double seconds() const { return static_cast<double>(frames()) / rate; }
  // Frames [from, to) seconds, clamped to the signal.
  Signal Slice(double from, double to) const;
};

struct Loudness {
  double integrated = 0;  // LUFS, gated
  double range = 0;       // LU (LRA)
  double truePeak = 0;    // dBTP, over all channels
  double samplePeak = 0;  // dBFS
};

Loudness Measure(const Signal& signal);
// Integrated loudness only.
double IntegratedLoudness(const Signal& signal);
// Short-term (3 s) loudness every `hop` seconds, LUFS (-inf in silence).
std::vector<double> ShortTermLoudness(const Signal& signal, double hop = 0.1);
// Momentary (400 ms) loudness every `hop` seconds.
std::vector<double> MomentaryLoudness(const Signal& signal, double hop = 0.1);

// The signal through a second-order Butterworth high-pass at `hertz`: the
// stand-in for a phone's speaker, which plays next to nothing below 300 Hz.
Signal HighPassed(const Signal& signal, double hertz = 300.0);
// Integrated loudness lost through HighPassed (LU, positive for a loss).
double HighPassLoss(const Signal& signal, double hertz = 300.0);

// RMS levels (dBFS) of consecutive windows of `window` seconds.
std::vector<double> WindowLevels(const Signal& signal, double window = 0.4);
// How far the quietest tenth of 400 ms windows sits under the median
// window: the momentary loudness of consecutive 400 ms windows, its 10th
// percentile against its 50th (LU), over windows that are not silence
// (above -70 LUFS, the meter's absolute gate).
double QuietDepth(const Signal& signal);

// How soon the sound repeats itself: its level envelope (50 ms steps, with
// the slow trend of 8 s taken away, so a rising mix does not look alike
// everywhere) correlated with itself at every lag from `minLag` to `maxLag`
// seconds; the lag that correlates best and how well (1: the same again).
// With `bandHertz` > 0 the envelope is of the band above that frequency.
struct Repeat {
  double lag = 0;
  double correlation = 0;
};
Repeat StrongestRepeat(const Signal& signal, double minLag = 1.0, double maxLag = 30.0, double bandHertz = 0);

// The least time after which the signal, looped, repeats sample for sample:
// the clip's own length for one clip; for layers looping together, the
// least common multiple of their lengths (in frames, at one rate).
double CombinedLoopSeconds(const std::vector<std::size_t>& frames, int rate);

}  // namespace sound
