// Counting flashes in a run of frames, the way photosensitivity guidelines
// judge a picture: a flash is a pair of opposing changes of brightness, and
// one counts when the mean brightness of a quarter of the screen or more
// swings by at least a tenth of the full range. No more than three flashes
// in any one second is the common limit.
//
// Brightness here is display luma (0..255, as the screenshots hold it). In a
// picture as dark as the game's, that is the stricter reading: a tenth of
// the range near black is a far smaller change of light than a tenth of the
// linear luminance would be.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "ScreenFixture.hpp"

namespace flash_count {

// A tenth of the range of display luma.
inline constexpr double kChange = 25.5;

// The mean luma of the whole frame and of each quarter of it: half its width
// by half its height, at every quarter step (nine windows). A flash over a
// quarter of the screen moves the whole frame's mean by only a quarter of
// its size, so the windows see what the whole frame would hide.
inline std::vector<double> RegionMeans(const screen_test::Image& image) {
  std::vector<double> means = {image.MeanLuma(0.0, 0.0, 1.0, 1.0)};
  for (double y = 0.0; y <= 0.5; y += 0.25)
    for (double x = 0.0; x <= 0.5; x += 0.25) means.push_back(image.MeanLuma(x, y, x + 0.5, y + 0.5));
  return means;
}

// The frames at which `series` has changed by `threshold` or more since its
// last turn: a change is counted once the value has moved that far from the
// highest (or lowest) point reached since the previous change, so a slow
// ramp counts once and a flicker smaller than the threshold never does.
inline std::vector<std::size_t> Changes(const std::vector<double>& series, double threshold = kChange) {
  std::vector<std::size_t> at;
  if (series.empty()) return at;
  int trend = 0;  // +1 rising, -1 falling, 0 none yet
  double low = series[0], high = series[0], extreme = series[0];
  for (std::size_t i = 1; i < series.size(); ++i) {
    const double v = series[i];
    if (trend == 0) {
      low = std::min(low, v);
      high = std::max(high, v);
      if (v - low >= threshold || high - v >= threshold) {
        trend = v - low >= threshold ? 1 : -1;
        extreme = v;
        at.push_back(i);
      }
    } else if (trend * (v - extreme) > 0) {
      extreme = v;
    } else if (trend * (extreme - v) >= threshold) {
      trend = -trend;
      extreme = v;
      at.push_back(i);
    }
  }
  return at;
}

// The most entries of `at` (sorted frame numbers) within any `window` frames in a row.
inline int MostInAnyWindow(const std::vector<std::size_t>& at, std::size_t window) {
  int most = 0;
  for (std::size_t first = 0, last = 0; last < at.size(); ++last) {
    while (at[last] - at[first] >= window) ++first;
    most = std::max(most, static_cast<int>(last - first + 1));
  }
  return most;
}

// What a run of frames shows: the most changes any region makes within any
// `window` frames, and the flashes (pairs of changes) of the worst second.
struct Report {
  int mostChanges = 0;
  double flashesPerSecond = 0.0;
  std::size_t region = 0;  // the worst region: 0 the whole frame, 1..9 the quarters
};

inline Report Measure(const std::vector<screen_test::Image>& frames, std::size_t window = 60) {
  std::vector<std::vector<double>> regions;
  for (const screen_test::Image& frame : frames) {
    const std::vector<double> means = RegionMeans(frame);
    regions.resize(means.size());
    for (std::size_t r = 0; r < means.size(); ++r) regions[r].push_back(means[r]);
  }
  Report report;
  for (std::size_t r = 0; r < regions.size(); ++r) {
    const int most = MostInAnyWindow(Changes(regions[r]), window);
    if (most > report.mostChanges) report = {most, most / 2.0, r};
  }
  return report;
}

}  // namespace flash_count
