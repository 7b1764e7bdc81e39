// Random: the engine's seedable random source (xoshiro256**).
//
// The same seed gives the same sequence on every machine: nothing here goes
// through the standard library's distributions, whose results differ between
// implementations. The program seeds it with `--seed`, else from the clock.
#pragma once

#include <cstdint>

#include "engine/Math.hpp"

namespace engine {

class RandomSource {
 public:
  explicit RandomSource(std::uint64_t seed = 0x5EEDu) { Seed(seed); }
  void Seed(std::uint64_t seed);

  std::uint64_t NextBits();
  // Integer in [min, max); min when max <= min.
  int Range(int min, int max);
  // Float in [min, max], both ends included; the bounds may come in any order.
  float Range(float min, float max);
  // Float in [0, 1].
  float value();
  // A point uniformly distributed inside the ball of radius 1.
  Vector3 InsideUnitSphere();

 private:
  std::uint64_t state_[4];
};

// The current engine's random source.
struct Random {
  static void InitState(std::uint64_t seed);
  static int Range(int min, int max);
  static float Range(float min, float max);
  static float value();
  static Vector3 insideUnitSphere();
};

}  // namespace engine
