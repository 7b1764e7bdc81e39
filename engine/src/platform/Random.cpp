/*
 * Produces the engine's random numbers: a seed is spread over the generator's state, NextBits
 * advances that state, and the integers, floats and points are all drawn from its bits. The static
 * Random calls share the Engine's one source, so each draw shifts what later callers get, and
 * repeating a sequence takes the same seed and the same order of calls.
 */
#include "engine/Random.hpp"

#include "engine/Engine.hpp"

namespace engine {
namespace {

std::uint64_t SplitMix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

}  // namespace

void RandomSource::Seed(std::uint64_t seed) {
  // SplitMix advances the local seed each time, so the words differ and even seed 0 works. An
  // all-zero state would yield zeros for ever.
  for (auto& s : state_) s = SplitMix(seed);
}

std::uint64_t RandomSource::NextBits() {
  const std::uint64_t result = Rotl(state_[1] * 5, 7) * 9;
  const std::uint64_t t = state_[1] << 17;
  state_[2] ^= state_[0];
  state_[3] ^= state_[1];
  state_[1] ^= state_[2];
  state_[0] ^= state_[3];
  state_[2] ^= t;
  state_[3] = Rotl(state_[3], 45);
  return result;
}

// The upper bound is excluded: (0, 3) gives 0, 1 or 2. An empty range returns min without drawing.
int RandomSource::Range(int min, int max) {
  if (max <= min) return min;
  // Widened first, as the difference of two ints can overflow an int.
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
  // Rejection keeps every value equally likely.
  const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  std::uint64_t bits;
  do bits = NextBits();
  while (bits >= limit);
  return static_cast<int>(min + static_cast<std::int64_t>(bits % span));
}

float RandomSource::value() {
  // 24 random bits over 2^24 - 1 steps: both 0 and 1 can come out.
  return static_cast<float>(NextBits() >> 40) / 16777215.0f;
}

float RandomSource::Range(float min, float max) { return min + (max - min) * value(); }

Vector3 RandomSource::InsideUnitSphere() {
  // Points of the cube outside the sphere are redrawn, which keeps the spread even but makes the
  // number of draws vary.
  for (;;) {
    const Vector3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

void Random::InitState(std::uint64_t seed) { Engine::Get().random().Seed(seed); }
int Random::Range(int min, int max) { return Engine::Get().random().Range(min, max); }
float Random::Range(float min, float max) { return Engine::Get().random().Range(min, max); }
float Random::value() { return Engine::Get().random().value(); }
Vector3 Random::insideUnitSphere() { return Engine::Get().random().InsideUnitSphere(); }

}  // namespace engine
