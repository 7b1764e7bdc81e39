// SynthClips: short sounds made by code, looked up by name.
//
//   std::shared_ptr<AudioClip> wind = SynthClips::Get("wind");
//
// Every clip is mono at kSampleRate and is the same sample for sample on every
// run: the noise comes from a fixed seed, not from the game's random source.
// Names: "wind" (filtered noise in slow gusts, a 4 s loop), "static" (harsh
// crackle, a 1 s loop), "breath" (in and out, a 3 s loop), "paper" (a short
// rustle), "click" (a switch), "sting" (a dissonant rising cluster) and "zoom"
// (a lens motor). Every clip together takes a few milliseconds to make.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/AudioClip.hpp"

namespace engine {

struct SynthClips {
  static constexpr int kSampleRate = 22050;
  // The clip of that name, made on first use and shared afterwards; null for a
  // name no synthesiser makes.
  static std::shared_ptr<AudioClip> Get(std::string_view name);
  // A new clip of that name, made afresh on every call; null as for Get().
  static std::shared_ptr<AudioClip> Make(std::string_view name);
  // Every name Get() knows, sorted.
  static std::vector<std::string> Names();
};

}  // namespace engine
