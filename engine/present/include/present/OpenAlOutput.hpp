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
//     `loop`, gain `heardGain()`, at its object's position when `spatial`, else at
//     the listener, unattenuated);
//   - one-shots play on pooled AL sources, each to its end, at volume *
//     volumeScale and their own pitch, following their source's object;
//   - Stop, a destroyed source or an inactive object silences its sounds,
//     except that the sounds of a scene that was just unloaded fade out
//     over kReleaseSeconds (a scene change is never a hard cut);
//     the listener's pause pauses every AL source and resuming continues them
//     where they were.
// Spatial sources fade with the inverse of distance, full up to
// kReferenceDistance and no quieter than at kMaxDistance, scaled by their
// `rolloff` (0: placed in the world, never fainter for it). Clips become AL
// buffers once each (16-bit; mono for spatial sources, as OpenAL places only
// mono sounds in space).
//
// Our world is left-handed (+X right, +Y up, +Z forward) and OpenAL's is
// right-handed (+X right, +Y up, -Z forward), so z is negated on the way in.
//
// A device can go while the game runs (headphones pulled out, Bluetooth out
// of range): OpenAL Soft then reports it disconnected (ALC_EXT_disconnect).
// The output says so once, drops everything it had made on that device and
// plays on silent, trying the default device again every kReopenSeconds of
// real time. Once one opens, it is built afresh from the engine's state, which
// never stopped: each playing main clip from where the engine's clock has it,
// at its place, with the listener's volume and pause as they are now. A
// one-shot that was sounding when the device went is not replayed late. With
// no device at start, the output looks for one every kNoDeviceRetrySeconds.
// A fresh device rather than alcReopenDeviceSOFT: that extension came with
// OpenAL Soft 1.22, and the reopened device's sources are stopped anyway.
//
// Not done here: the main clip's pitch, Doppler, streaming long clips, following a change of
// the system's default device while the old one still works.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Engine;

class OpenAlOutput {
 public:
  static constexpr float kReferenceDistance = 3.0f;  // metres heard at full volume
  static constexpr float kMaxDistance = 60.0f;       // metres beyond which nothing fades further
  // Seconds over which the sounds of an unloaded scene fade out.
  static constexpr double kReleaseSeconds = 0.8;
  // One-shot voices sounding at once; a one-shot beyond that is dropped.
  static constexpr int kMaxVoices = 32;
  // Seconds between attempts to open a device again after losing one.
  static constexpr double kReopenSeconds = 3.0;
  // Seconds between attempts when there was no device at start: a machine
  // without sound rarely gains one, and each attempt may print the system
  // sound library's complaints.
  static constexpr double kNoDeviceRetrySeconds = 30.0;

  // What the output holds, for tests and the frame statistics.
  struct Stats {
    int sources = 0;         // AL sources held for main clips
    int voices = 0;          // one-shot voices sounding
    int buffers = 0;         // clips uploaded
    bool device = false;     // a device is open and connected
    int reopenAttempts = 0;  // attempts to open a device after the first
    int releasing = 0;       // sources of an unloaded scene still fading out
  };

  // For tests of a device that comes and goes: the loopback device, there
  // only while `plugged()` is true. When it turns false the open device reads
  // as disconnected and opening another fails until it is true again.
  // `clock` (seconds) paces the attempts instead of the steady clock.
  struct LoopbackDevice {
    int sampleRate = 48000;
    std::function<bool()> plugged;  // empty: always plugged
    std::function<double()> clock;  // empty: the steady clock
  };

  // The output on the default device. With none, it logs once per process
  // "No audio device: the game runs silent." and keeps looking for one; null
  // only when memory runs out. Never throws.
  static std::unique_ptr<OpenAlOutput> Open();
  // For tests: OpenAL Soft's loopback device (ALC_SOFT_loopback), stereo float
  // at `sampleRate`; null with `error` set when unavailable.
  static std::unique_ptr<OpenAlOutput> OpenLoopback(int sampleRate, std::string& error);
  static std::unique_ptr<OpenAlOutput> OpenLoopback(LoopbackDevice device, std::string& error);
  ~OpenAlOutput();
  OpenAlOutput(const OpenAlOutput&) = delete;
  OpenAlOutput& operator=(const OpenAlOutput&) = delete;

  // After every engine frame: mirrors what the engine's audio sources and
  // listener do onto OpenAL.
  void Update(Engine& engine);
  // Loopback only: renders the next `frames` frames, interleaved L R (zeros
  // while the device is unplugged); empty for a real device or frames <= 0.
  std::vector<float> Render(int frames);
  Stats stats() const;

 private:
  struct State;
  explicit OpenAlOutput(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace engine
