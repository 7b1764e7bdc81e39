#include "engine/SynthClips.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>

namespace engine {
namespace {

constexpr double kPi = 3.14159265358979323846;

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

 private:
  std::uint32_t state_;
};

std::size_t Frames(double seconds) { return static_cast<std::size_t>(seconds * SynthClips::kSampleRate); }
double At(std::size_t i) { return static_cast<double>(i) / SynthClips::kSampleRate; }

// Low-passed noise whose loudness swells slowly.
std::vector<float> Wind() {
  std::vector<float> s(Frames(4.0));
  Noise noise(0x57494e44u);
  float low = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    low += 0.02f * (noise.Next() - low);
    double swell = 0.6 + 0.4 * std::sin(2 * kPi * At(i) / 4.0);
    s[i] = static_cast<float>(std::clamp(low * 6.0 * swell, -1.0, 1.0));
  }
  return s;
}

std::vector<float> Static() {
  std::vector<float> s(Frames(1.0));
  Noise noise(0x53544154u);
  for (auto& v : s) v = 0.5f * noise.Next();
  return s;
}

// In for 1.5 s, out for 1.5 s: band-limited noise under a sine envelope.
std::vector<float> Breath() {
  std::vector<float> s(Frames(3.0));
  Noise noise(0x42524541u);
  float low = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    low += 0.08f * (noise.Next() - low);
    double envelope = std::pow(std::sin(kPi * std::fmod(At(i), 1.5) / 1.5), 2.0);
    s[i] = static_cast<float>(std::clamp(low * 3.0 * envelope, -1.0, 1.0));
  }
  return s;
}

// Noise in short decaying bursts.
std::vector<float> Paper() {
  std::vector<float> s(Frames(0.5));
  Noise noise(0x50415045u);
  for (std::size_t i = 0; i < s.size(); ++i) {
    double inBurst = std::fmod(At(i), 0.1) / 0.1;
    s[i] = static_cast<float>(0.6 * noise.Next() * std::exp(-5.0 * inBurst));
  }
  return s;
}

std::vector<float> Click() {
  std::vector<float> s(Frames(0.05));
  for (std::size_t i = 0; i < s.size(); ++i)
    s[i] = static_cast<float>(std::sin(2 * kPi * 2000.0 * At(i)) * std::exp(-120.0 * At(i)));
  return s;
}

// A low and a dissonant high tone with a fast attack and slow decay.
std::vector<float> Sting() {
  std::vector<float> s(Frames(1.5));
  for (std::size_t i = 0; i < s.size(); ++i) {
    double t = At(i);
    double tone = 0.5 * std::sin(2 * kPi * 110.0 * t) + 0.3 * std::sin(2 * kPi * 466.16 * t);
    double envelope = std::min(1.0, t / 0.01) * std::exp(-2.5 * t);
    s[i] = static_cast<float>(tone * envelope);
  }
  return s;
}

const std::map<std::string, std::function<std::vector<float>()>, std::less<>>& Makers() {
  static const std::map<std::string, std::function<std::vector<float>()>, std::less<>> makers{
      {"breath", Breath}, {"click", Click}, {"paper", Paper},
      {"static", Static}, {"sting", Sting}, {"wind", Wind}};
  return makers;
}

}  // namespace

std::shared_ptr<AudioClip> SynthClips::Make(std::string_view name) {
  auto maker = Makers().find(name);
  if (maker == Makers().end()) return nullptr;
  return std::make_shared<AudioClip>(std::string(name), 1, kSampleRate, maker->second());
}

std::shared_ptr<AudioClip> SynthClips::Get(std::string_view name) {
  static std::mutex mutex;
  static std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> made;
  std::lock_guard lock(mutex);
  auto found = made.find(name);
  if (found != made.end()) return found->second;
  auto clip = Make(name);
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
