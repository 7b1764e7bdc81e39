// OpenAlOutput: the game's sound on a real device, through OpenAL Soft.
//
//   std::unique_ptr<OpenAlOutput> audio = OpenAlOutput::Open();  // null: silent
//   ... each frame, after engine.Frame(dt):
//   if (audio) audio->Update(engine);
//
// The engine keeps the logical state of every sound (AudioSource, the
// listener's volume and pause) and its own idea of playback time; this class
// mirrors that state onto OpenAL once a frame:
//   - the listener sits at the main camera, facing its forward (+Z) with its
//     up (+Y); its gain is the listener volume, 0 while the listener pauses;
//   - each AudioSource with a playing main clip has one AL source (looping as
//     `loop`, gain `gain()`, at its object's position when `spatial`, else at
//     the listener, unattenuated);
//   - one-shots play on pooled AL sources, each to its end, at volume *
//     volumeScale, following their source's object;
//   - Stop, a destroyed source or an inactive object silences its sounds;
//     the listener's pause pauses every AL source and resuming continues them
//     where they were.
// Spatial sources fade with the inverse of distance, full up to
// kReferenceDistance and no quieter than at kMaxDistance. Clips become AL
// buffers once each (16-bit; mono for spatial sources, as OpenAL places only
// mono sounds in space).
//
// Our world is left-handed (+X right, +Y up, +Z forward) and OpenAL's is
// right-handed (+X right, +Y up, -Z forward), so z is negated on the way in.
//
// Not done here: pitch, Doppler, streaming long clips, device changes while
// running (a lost device keeps the game running, silent).
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Engine;

class OpenAlOutput {
 public:
  static constexpr float kReferenceDistance = 3.0f;  // metres heard at full volume
  static constexpr float kMaxDistance = 60.0f;       // metres beyond which nothing fades further
  // One-shot voices sounding at once; a one-shot beyond that is dropped.
  static constexpr int kMaxVoices = 32;

  // What the output holds, for tests and the frame statistics.
  struct Stats {
    int sources = 0;  // AL sources held for main clips
    int voices = 0;   // one-shot voices sounding
    int buffers = 0;  // clips uploaded
  };

  // Opens the default device; null when there is none, after logging once per
  // process "No audio device: the game runs silent.". Never throws.
  static std::unique_ptr<OpenAlOutput> Open();
  // For tests: OpenAL Soft's loopback device (ALC_SOFT_loopback), stereo float
  // at `sampleRate`; null with `error` set when unavailable.
  static std::unique_ptr<OpenAlOutput> OpenLoopback(int sampleRate, std::string& error);
  ~OpenAlOutput();
  OpenAlOutput(const OpenAlOutput&) = delete;
  OpenAlOutput& operator=(const OpenAlOutput&) = delete;

  // After every engine frame: mirrors what the engine's audio sources and
  // listener do onto OpenAL.
  void Update(Engine& engine);
  // Loopback only: renders the next `frames` frames, interleaved L R; empty
  // for a real device or frames <= 0.
  std::vector<float> Render(int frames);
  Stats stats() const;

 private:
  struct State;
  explicit OpenAlOutput(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace engine
