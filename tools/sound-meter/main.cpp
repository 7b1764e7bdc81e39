// sound-meter: the figures scripts/sound-report prints.
//
//   sound-meter wav FILE [TIMELINE]   a recorded mix: loudness, range, true
//                                     peak, by scene and by pages taken, the
//                                     quiet, the high-pass loss, repeats
//   sound-meter clips                 each synthesised clip: loudness,
//                                     high-pass loss, loop length
//   sound-meter bed                   the match's tension bed and wind at each
//                                     level the pages raise it to
//   sound-meter fingerprints          every registered clip made afresh: its
//                                     rate, length in samples and the XXH64 of
//                                     its samples, to show a change of
//                                     structure left every sample as it was
//
// TIMELINE is what `vrakel --audio-out` writes beside its WAV.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "SoundMeasures.hpp"
#include "engine/AudioSource.hpp"
#include "engine/ContentCache.hpp"
#include "engine/Engine.hpp"
#include "engine/GameObject.hpp"
#include "engine/Scenes.hpp"
#include "engine/SynthClips.hpp"
#include "engine/World.hpp"
#include "game/GameClips.hpp"
#include "game/TensionBed.hpp"

namespace {

// A WAV of 16-bit integer or 32-bit float samples; false when it is neither.
bool ReadWav(const char* path, sound::Signal& out) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0) return false;
  const auto u16 = [&](std::size_t at) {
    std::uint16_t v;
    std::memcpy(&v, bytes.data() + at, 2);
    return v;
  };
  const auto u32 = [&](std::size_t at) {
    std::uint32_t v;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
  };
  int format = 0, bits = 0;
  for (std::size_t at = 12; at + 8 <= bytes.size();) {
    const std::string id(bytes.data() + at, 4);
    std::size_t size = u32(at + 4);
    if (id == "fmt ") {
      format = u16(at + 8);
      out.channels = u16(at + 10);
      out.rate = static_cast<int>(u32(at + 12));
      bits = u16(at + 22);
      if (format == 0xFFFE) format = u16(at + 32);  // extensible: the sub-format's first two bytes
    } else if (id == "data") {
      // A writer stopped before it finished leaves the size unset.
      if (size == 0 || size > bytes.size() - at - 8) size = bytes.size() - at - 8;
      const char* data = bytes.data() + at + 8;
      if (format == 3 && bits == 32) {
        out.samples.resize(size / 4);
        std::memcpy(out.samples.data(), data, out.samples.size() * 4);
      } else if (format == 1 && bits == 16) {
        out.samples.resize(size / 2);
        for (std::size_t i = 0; i < out.samples.size(); ++i) {
          std::int16_t v;
          std::memcpy(&v, data + 2 * i, 2);
          out.samples[i] = static_cast<float>(v) / 32768.0f;
        }
      } else {
        return false;
      }
      return out.channels > 0;
    }
    at += 8 + size + (size & 1);
  }
  return false;
}

struct Mark {
  std::string kind, name;
  double at;
};

std::vector<Mark> ReadTimeline(const char* path) {
  std::vector<Mark> marks;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    Mark m;
    if (words >> m.kind >> m.name >> m.at) marks.push_back(m);
  }
  return marks;
}

void Figures(const char* what, const sound::Signal& s) {
  if (s.seconds() < 3.5) return;
  const sound::Loudness l = sound::Measure(s);
  const sound::Repeat all = sound::StrongestRepeat(s, 1.0, 30.0);
  const sound::Repeat top = sound::StrongestRepeat(s, 1.0, 30.0, 2000.0);
  std::printf(
      "%-8s %6.1f s  %6.1f LUFS  LRA %4.1f LU  true peak %5.1f dBTP  quiet tenth %4.1f dB under the median  "
      "300 Hz high-pass -%.1f LU  strongest repeat %4.1f s (r %.2f), above 2 kHz %4.1f s (r %.2f)\n",
      what, s.seconds(), l.integrated, l.range, l.truePeak, sound::QuietDepth(s), sound::HighPassLoss(s),
      all.lag, all.correlation, top.lag, top.correlation);
}

int Wav(const char* path, const char* timelinePath) {
  sound::Signal s;
  if (!ReadWav(path, s)) {
    std::fprintf(stderr, "sound-meter: %s is not a 16-bit or float WAV\n", path);
    return 2;
  }
  std::printf("%s: %d Hz, %d channels\n", path, s.rate, s.channels);
  Figures("all", s);
  if (timelinePath == nullptr) return 0;
  const std::vector<Mark> marks = ReadTimeline(timelinePath);
  for (std::size_t i = 0; i < marks.size(); ++i) {
    if (marks[i].kind != "scene") continue;
    double end = s.seconds();
    for (std::size_t j = i + 1; j < marks.size(); ++j)
      if (marks[j].kind == "scene") {
        end = marks[j].at;
        break;
      }
    const sound::Signal scene = s.Slice(marks[i].at, end);
    Figures(marks[i].name.c_str(), scene);
    if (marks[i].name != "Game") continue;
    // Loudness by pages: each stretch from one page to the next.
    double from = marks[i].at;
    int pages = 0;
    std::printf("  by pages (integrated, and the mean short-term loudness):\n");
    for (std::size_t j = i + 1; j <= marks.size(); ++j) {
      const bool page = j < marks.size() && marks[j].kind == "page";
      const double to = page ? marks[j].at : end;
      const sound::Signal stretch = s.Slice(from, to);
      const std::vector<double> shortTerm = sound::ShortTermLoudness(stretch, 0.1);
      double sum = 0;
      int n = 0;
      for (std::size_t k = 30; k < shortTerm.size(); ++k)  // after the first 3 s fill the window
        if (std::isfinite(shortTerm[k])) sum += std::pow(10.0, shortTerm[k] / 10.0), ++n;
      std::printf("    %d pages  %6.1f s  %6.1f LUFS  short-term %6.1f LUFS\n", pages, to - from,
                  sound::IntegratedLoudness(stretch), n ? 10.0 * std::log10(sum / n) : -INFINITY);
      if (!page) break;
      from = to;
      ++pages;
    }
  }
  return 0;
}

// The clips that loop and the longest each may repeat within: none under 20 s
// that sounds on its own; the tension bed's layers count together.
struct ClipGoal {
  const char* name;
  bool loop;
};
const ClipGoal kClips[] = {{"wind", true},      {"windhigh", true},   {"static", true}, {"breath", true},
                           {"menu", true},      {"drone", true},      {"throb", true},  {"strings", true},
                           {"heartbeat", true}, {"pulse", true},      {"sting", false}, {"paper", false},
                           {"click", false},    {"footstep1", false}, {"twig", false},  {"owl", false},
                           {"creak", false},    {"rustle", false}};

int Clips() {
  std::printf("%-10s %6s %7s %8s %10s %9s\n", "clip", "Hz", "s", "LUFS", "300 Hz HP", "RMS dBFS");
  for (const ClipGoal& c : kClips) {
    auto clip = engine::SynthClips::Get(c.name);
    if (!clip) continue;
    sound::Signal s{clip->samples(), 1, clip->sampleRate()};
    double sum = 0;
    for (float v : s.samples) sum += static_cast<double>(v) * v;
    std::printf("%-10s %6d %7.2f %8.1f %8.1f LU %9.1f%s\n", c.name, clip->sampleRate(), clip->length(),
                sound::IntegratedLoudness(s), -sound::HighPassLoss(s),
                10 * std::log10(sum / static_cast<double>(s.samples.size())), c.loop ? "  (loop)" : "");
  }
  return 0;
}

// The bed as heard at each level: its layers looped together at the volumes
// they fade to, over 30 s, as one mono signal.
int Bed() {
  engine::Engine engine(engine::EngineOptions{});
  engine.scenes().LoadSceneNow("Game");
  engine.Frame(1.0 / 60.0);
  auto* bed = engine.world().FindObjectOfType<game::TensionBed>();
  auto* wind = engine.world().Find("Wind");
  if (bed == nullptr) {
    std::fprintf(stderr, "sound-meter: the Game scene has no TensionBed\n");
    return 1;
  }
  bed->lullGain = 1.0f;  // the bed as it stands between lulls
  for (int level = 0; level < static_cast<int>(bed->layers.size()); ++level) {
    bed->SetLevel(level);
    for (int f = 0; f < 60 * 12; ++f) engine.Frame(1.0 / 60.0);  // every fade done
    const int rate = game::clips::kSampleRate;
    std::vector<float> mix(static_cast<std::size_t>(30 * rate), 0.0f);
    std::string layers;
    for (engine::AudioSource* layer : bed->layers) {
      auto clip = layer->clip();
      const float gain = layer->heardGain();
      if (!clip || gain <= 0) continue;
      layers += " " + layer->gameObject().name();
      const std::vector<float> samples = clip->samples();
      const double step = static_cast<double>(clip->sampleRate()) / rate;
      for (std::size_t i = 0; i < mix.size(); ++i)
        mix[i] += gain * samples[static_cast<std::size_t>(static_cast<double>(i) * step) % samples.size()];
    }
    const double loudness = sound::IntegratedLoudness({mix, 1, rate});
    const auto* windSource = wind ? wind->GetComponent<engine::AudioSource>() : nullptr;
    std::printf("level %d: bed %6.1f LUFS, wind gain %.3f (%+.1f dB);%s\n", level, loudness,
                windSource ? windSource->heardGain() : 0.0f,
                windSource ? 20 * std::log10(std::max(1e-6f, windSource->heardGain())) : 0.0, layers.c_str());
  }
  engine.Shutdown();
  return 0;
}

// Each clip's samples as the floats they are, hashed: equal figures, equal samples.
int Fingerprints() {
  std::printf("%-10s %6s %9s  %s\n", "clip", "Hz", "samples", "XXH64 of the samples");
  for (const std::string& name : engine::SynthClips::Names()) {
    auto clip = engine::SynthClips::Make(name);
    const std::vector<float>& s = clip->samples();
    const std::uint64_t hash = engine::ContentHash(
        std::span(reinterpret_cast<const std::uint8_t*>(s.data()), s.size() * sizeof(float)));
    std::printf("%-10s %6d %9zu  %016llx\n", name.c_str(), clip->sampleRate(), s.size(),
                static_cast<unsigned long long>(hash));
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "wav" && argc >= 3) return Wav(argv[2], argc >= 4 ? argv[3] : nullptr);
  if (mode == "clips") return Clips();
  if (mode == "bed") return Bed();
  if (mode == "fingerprints") return Fingerprints();
  std::fprintf(stderr, "usage: sound-meter wav FILE [TIMELINE] | clips | bed | fingerprints\n");
  return 2;
}
