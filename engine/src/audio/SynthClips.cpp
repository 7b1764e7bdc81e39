#include "engine/SynthClips.hpp"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>

#include "engine/ContentCache.hpp"
#include "engine/Engine.hpp"
#include "engine/SynthTools.hpp"

namespace engine {
namespace {

// The registered clips by name. Registrations run during static
// initialisation, from whichever file first registers, so the table is made
// on first use; tests and tools may register later, from any thread.
struct Registry {
  std::mutex mutex;
  std::map<std::string, SynthClip, std::less<>> clips;
};

Registry& Clips() {
  static Registry registry;
  return registry;
}

std::optional<SynthClip> Find(std::string_view name) {
  Registry& registry = Clips();
  std::lock_guard lock(registry.mutex);
  auto found = registry.clips.find(name);
  if (found == registry.clips.end()) return std::nullopt;
  return found->second;
}

// The most a cached clip of `rate` may hold: kMaxCachedSeconds of it.
std::size_t MaxCachedBytes(int rate) {
  return std::size_t{SynthClips::kMaxCachedSeconds} * static_cast<std::size_t>(rate) * sizeof(float);
}

// Empty when `samples` (decoded from `bytes`) are what a maker gives: some,
// all finite and within full scale.
std::string SamplesFault(const std::vector<std::uint8_t>& bytes, const std::vector<float>& samples) {
  if (bytes.empty() || bytes.size() % sizeof(float) != 0)
    return std::to_string(bytes.size()) + " bytes, not a whole number of samples";
  for (std::size_t i = 0; i < samples.size(); ++i) {
    if (std::abs(samples[i]) <= 1.0f) continue;  // false for NaN too
    char text[96];
    std::snprintf(text, sizeof text, "sample %zu is %g, outside -1 to 1", i, static_cast<double>(samples[i]));
    return text;
  }
  return {};
}

std::shared_ptr<AudioClip> Run(std::string_view name, const SynthClip& clip) {
  std::vector<float> samples;
  {
    synth::RateScope scope(clip.sampleRate);
    samples = clip.make();
  }
  return std::make_shared<AudioClip>(std::string(name), 1, clip.sampleRate, std::move(samples));
}

}  // namespace

void SynthClips::Register(std::string name, SynthClip clip) {
  if (!clip.make || clip.sampleRate <= 0) {
    std::fprintf(stderr, "The synthesised clip \"%s\" is registered without a maker or a sample rate.\n",
                 name.c_str());
    std::abort();
  }
  Registry& registry = Clips();
  std::lock_guard lock(registry.mutex);
  if (!registry.clips.emplace(name, std::move(clip)).second) {
    std::fprintf(stderr, "Two synthesised clips are registered as \"%s\".\n", name.c_str());
    std::abort();
  }
}

std::shared_ptr<AudioClip> SynthClips::Make(std::string_view name) {
  const auto clip = Find(name);
  return clip ? Run(name, *clip) : nullptr;
}

std::shared_ptr<AudioClip> SynthClips::LoadOrMake(ContentCache& cache, std::string_view name) {
  const auto clip = Find(name);
  return clip ? LoadOrMake(cache, name, *clip) : nullptr;
}

std::shared_ptr<AudioClip> SynthClips::LoadOrMake(ContentCache& cache, std::string_view name,
                                                  const SynthClip& clip) {
  if (!cache.enabled()) return Run(name, clip);
  const int rate = clip.sampleRate;
  // Samples are kept as the floats they are (little-endian on every target).
  const std::string entry = "clip-" + std::string(name);
  const std::string key = "synth clip " + std::string(name) + " v" + std::to_string(clip.version) + " mono " +
                          std::to_string(rate) + " Hz float32";
  if (auto bytes = cache.Load(entry, key, MaxCachedBytes(rate))) {
    std::vector<float> samples(bytes->size() / sizeof(float));
    std::memcpy(samples.data(), bytes->data(), samples.size() * sizeof(float));
    const std::string fault = SamplesFault(*bytes, samples);
    if (fault.empty()) return std::make_shared<AudioClip>(std::string(name), 1, rate, std::move(samples));
    cache.Reject(entry, "holds no clip: " + fault);
  }
  auto made = Run(name, clip);
  const std::vector<float>& samples = made->samples();
  const std::size_t bytes = samples.size() * sizeof(float);
  // One too long to be taken back is not written, to be refused on every run.
  if (bytes <= MaxCachedBytes(rate))
    cache.Store(entry, key, std::span(reinterpret_cast<const std::uint8_t*>(samples.data()), bytes));
  return made;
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

int SynthClips::SampleRate(std::string_view name) {
  const auto clip = Find(name);
  return clip ? clip->sampleRate : 0;
}

std::vector<std::string> SynthClips::Names() {
  Registry& registry = Clips();
  std::lock_guard lock(registry.mutex);
  std::vector<std::string> names;
  for (const auto& [name, clip] : registry.clips) names.push_back(name);
  return names;
}

}  // namespace engine
