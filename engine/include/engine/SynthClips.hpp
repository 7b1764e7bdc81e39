// SynthClips: the registry of clips made by code, looked up by name.
//
// A game registers each of its synthesised clips once, in its own source
// file, the way component types register themselves:
//
//   std::vector<float> Hum() { ... }  // mono samples at synth::Rate()
//   ENGINE_REGISTER_SYNTH_CLIP("hum", 22050, 1, Hum);  // name, rate, version, maker
//
// Scene data then names the clip (an AudioSource's "clip": "hum") and code
// gets it with SynthClips::Get("hum"). The maker runs with synth::Rate() set
// to the clip's rate (see SynthTools.hpp for the pieces makers are built
// from) and returns mono samples within -1 to 1. It must give the same
// samples on every run: Get() keeps what it made in the engine's ContentCache
// under the clip's name, rate and version, and later runs load that instead
// of making it again, so raise a clip's version whenever a change to its
// maker alters its samples.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/AudioClip.hpp"

namespace engine {

class ContentCache;

// How one clip is made.
struct SynthClip {
  int sampleRate = 0;                        // the rate its samples are made at
  int version = 1;                           // part of the cache key: raise it when the samples change
  std::function<std::vector<float>()> make;  // mono samples within -1 to 1, at synth::Rate()
};

struct SynthClips {
  // The most a clip kept in the cache may last; a longer one is made afresh on
  // every run.
  static constexpr int kMaxCachedSeconds = 120;
  // Adds a clip under `name`. Two clips may not share a name: scene data could
  // not tell them apart, so a second registration of a name stops the program
  // (registrations run during static initialisation, with no one to throw to),
  // and so does a clip without a maker or a rate.
  static void Register(std::string name, SynthClip clip);
  // The clip of that name, made on first use (or taken from the engine's
  // cache) and shared afterwards; null for a name no one registered.
  static std::shared_ptr<AudioClip> Get(std::string_view name);
  // A new clip of that name, made afresh on every call; null as for Get().
  static std::shared_ptr<AudioClip> Make(std::string_view name);
  // Make(name), taken from `cache` when it holds the clip for its rate and
  // version, else made and stored there; an entry that is damaged or stale is
  // made afresh and replaced. Null as for Get().
  static std::shared_ptr<AudioClip> LoadOrMake(ContentCache& cache, std::string_view name);
  // The same for a clip described by `clip` and kept under `name`, registered
  // or not.
  static std::shared_ptr<AudioClip> LoadOrMake(ContentCache& cache, std::string_view name,
                                               const SynthClip& clip);
  // The rate the clip of that name is made at; 0 for a name no one registered.
  static int SampleRate(std::string_view name);
  // Every registered name, sorted.
  static std::vector<std::string> Names();
};

namespace detail {
struct SynthClipRegistrar {
  SynthClipRegistrar(const char* name, int sampleRate, int version,
                     std::function<std::vector<float>()> make) {
    SynthClips::Register(name, SynthClip{sampleRate, version, std::move(make)});
  }
};
}  // namespace detail

}  // namespace engine

#define ENGINE_SYNTH_CLIP_CAT2(a, b) a##b
#define ENGINE_SYNTH_CLIP_CAT(a, b) ENGINE_SYNTH_CLIP_CAT2(a, b)
// Registers the clip `name` (a string literal), made at `sampleRate` by the
// maker that follows (a function or a lambda), its samples as of `version`.
#define ENGINE_REGISTER_SYNTH_CLIP(name, sampleRate, version, ...)                                      \
  static const ::engine::detail::SynthClipRegistrar ENGINE_SYNTH_CLIP_CAT(engineSynthClip_, __LINE__) { \
    name, sampleRate, version, __VA_ARGS__                                                              \
  }
