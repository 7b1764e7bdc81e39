// SynthClips: short sounds made by code, looked up by name.
//
//   std::shared_ptr<AudioClip> wind = SynthClips::Get("wind");
//
// Every clip is mono at kSampleRate and is the same sample for sample on every
// run: the noise comes from a fixed seed, not from the game's random source.
// Names:
//   loops      "wind" (filtered noise in slow gusts, 4 s), "static" (harsh
//              crackle, 1 s), "breath" (in and out, 3 s), "menu" (a hum with
//              far-off bells, 16 s), and the layers of the tension bed, which
//              sound together: "drone" (a low hum, 8 s), "throb" (a swelling
//              dissonant cluster, 8 s), "strings" (a thin high cluster, 8 s),
//              "heartbeat" (4 s) and "pulse" (a fast low ostinato, 4 s);
//   one-shots  "paper" (a short rustle), "click" (a switch), "sting" (a
//              dissonant rising cluster), "zoom" (a lens motor),
//              "footstep1" to "footstep4" (steps on leaf litter), "twig",
//              "owl", "creak" (a trunk) and "rustle" (the undergrowth).
// Every loop closes on itself without a click. A clip is made on first use
// (a scene's loops as it starts, a one-shot when it first plays): the longest,
// the menu's, takes about 15 ms, and the tension bed's five layers 30 to 45
// ms together, so Get keeps what it makes in the engine's ContentCache and
// later runs load it.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/AudioClip.hpp"

namespace engine {

class ContentCache;

struct SynthClips {
  static constexpr int kSampleRate = 22050;
  // The version of the synthesisers: raise it whenever a change to one alters
  // any clip's samples, so the clips kept from older runs are made again.
  static constexpr int kVersion = 1;
  // The clip of that name, made on first use and shared afterwards; null for a
  // name no synthesiser makes.
  static std::shared_ptr<AudioClip> Get(std::string_view name);
  // A new clip of that name, made afresh on every call; null as for Get().
  static std::shared_ptr<AudioClip> Make(std::string_view name);
  // Make(name), taken from `cache` when it holds the clip for this version,
  // else made and stored there; an entry that is damaged or stale is made
  // afresh and replaced. Null as for Get().
  static std::shared_ptr<AudioClip> LoadOrMake(ContentCache& cache, std::string_view name,
                                               int version = kVersion);
  // Every name Get() knows, sorted.
  static std::vector<std::string> Names();
};

}  // namespace engine
