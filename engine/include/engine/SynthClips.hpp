// SynthClips: short sounds made by code, looked up by name.
//
//   std::shared_ptr<AudioClip> wind = SynthClips::Get("wind");
//
// Every clip is mono and is the same sample for sample on every run: the
// noise comes from a fixed seed, not from the game's random source. Noise,
// attacks and anything bright are made at kBrightSampleRate (44.1 kHz); the
// low hums and the music at kSampleRate (22.05 kHz). SampleRate(name) says
// which.
// Names:
//   loops      "wind" (filtered noise in irregular gusts and lulls, 23 s)
//              with "windhigh" (a whistle in the branches, 20.5 s), which
//              sound together and come round together only after minutes;
//              "static" (harsh crackle with drop-outs, 20 s), "breath" (six
//              uneven breaths, 21.2 s), "menu" (a hum with far-off bells,
//              40 s), and the layers of the tension bed, which sound
//              together: "drone" (a low hum, 24 s), "throb" (a swelling
//              dissonant cluster, 21 s), "strings" (a thin high cluster,
//              22 s), "heartbeat" (26 s, never quite even) and "pulse" (a fast
//              low ostinato, 25 s);
//   one-shots  "paper" (a short rustle), "click" (a switch), "sting" (a
//              crack and a clang over a dissonant rising cluster), "zoom" (a
//              lens motor), "footstep1" to "footstep4" (steps on leaf litter),
//              and the night's "twig", "owl", "creak" (a trunk) and "rustle"
//              (the undergrowth), each with a second variant ("twig2", ...).
// No loop is shorter than 20 s, so none is heard coming round, and every one
// closes on itself without a click. Every clip that carries a scene keeps
// most of its loudness above 300 Hz, where a phone's speaker plays. A clip
// is made on first use (a scene's loops as it starts, a one-shot when it
// first plays), which for the long loops takes tens of milliseconds, so Get
// keeps what it makes in the engine's ContentCache and later runs load it.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/AudioClip.hpp"

namespace engine {

class ContentCache;

struct SynthClips {
  static constexpr int kSampleRate = 22050;        // the hums and the music
  static constexpr int kBrightSampleRate = 44100;  // noise, attacks, anything bright
  // The version of the synthesisers: raise it whenever a change to one alters
  // any clip's samples, so the clips kept from older runs are made again.
  static constexpr int kVersion = 4;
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
  // The rate the clip of that name is made at; 0 for a name no synthesiser makes.
  static int SampleRate(std::string_view name);
  // Every name Get() knows, sorted.
  static std::vector<std::string> Names();
};

}  // namespace engine
