#include "present/OpenAlOutput.hpp"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <unordered_map>

#include "audio/AlBufferCache.hpp"
#include "engine/AudioSource.hpp"
#include "engine/Camera.hpp"
#include "engine/Clock.hpp"
#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/Scenes.hpp"
#include "engine/Transform.hpp"
#include "engine/World.hpp"

namespace engine {
namespace {

struct AlVector {
  ALfloat x, y, z;
};

// Our left-handed axes into OpenAL's right-handed ones: forward +Z becomes -Z,
// right stays +X.
AlVector ToAl(const Vector3& v) { return {v.x, v.y, -v.z}; }

float Gain(float volume) { return std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f); }

void LogSilentOnce() {
  static std::atomic_flag logged = ATOMIC_FLAG_INIT;
  if (!logged.test_and_set()) Log::Warning("No audio device: the game runs silent.");
}

ALint SourceState(ALuint source) {
  ALint state = AL_INITIAL;
  alGetSourcei(source, AL_SOURCE_STATE, &state);
  return state;
}

// What an AL source is told each frame: where it sounds (at its object, or
// on the listener for a sound not placed in the world), how loud, whether it
// loops. Only what changed is sent, as every AL call takes the context's lock.
struct Params {
  bool relative = true;
  AlVector position{0, 0, 0};
  float gain = 1.0f;
  float rolloff = 1.0f;
  bool loop = false;
};

struct Sent {
  bool valid = false;  // nothing sent yet
  Params params;
};

void Send(ALuint source, const Params& want, Sent& sent) {
  const Params& had = sent.params;
  if (!sent.valid || had.relative != want.relative)
    alSourcei(source, AL_SOURCE_RELATIVE, want.relative ? AL_TRUE : AL_FALSE);
  if (!sent.valid || had.position.x != want.position.x || had.position.y != want.position.y ||
      had.position.z != want.position.z)
    alSource3f(source, AL_POSITION, want.position.x, want.position.y, want.position.z);
  if (!sent.valid || had.gain != want.gain) alSourcef(source, AL_GAIN, want.gain);
  if (!sent.valid || had.rolloff != want.rolloff) alSourcef(source, AL_ROLLOFF_FACTOR, want.rolloff);
  if (!sent.valid || had.loop != want.loop) alSourcei(source, AL_LOOPING, want.loop ? AL_TRUE : AL_FALSE);
  sent = {true, want};
}

// Everything the output made on one device: dropped whole when the device
// goes, made afresh on the next one.
struct Connection {
  struct Voice {
    ALuint source = 0;
    ALuint buffer = 0;
    float volumeScale = 1.0f;
    Sent sent;
  };
  // What the output has made of one AudioSource.
  struct Mirror {
    ALuint main = 0;
    ALuint mainBuffer = 0;
    Sent mainSent;
    std::uint64_t playCount = 0;
    std::uint64_t stopCount = 0;
    std::size_t oneShotsSeen = 0;
    bool started = false;  // the main AL source was started for the current play
    bool playPending = false;
    std::uint64_t frame = 0;
    std::vector<Voice> voices;
  };

  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  LPALCRENDERSAMPLESSOFT render = nullptr;  // loopback devices only
  bool reportsDisconnect = false;           // ALC_EXT_disconnect
  // Made after a lost device: the one-shots sounding then are not replayed.
  bool resumed = false;
  std::unique_ptr<audio::AlBufferCache> buffers = std::make_unique<audio::AlBufferCache>();
  std::unordered_map<std::uint64_t, Mirror> mirrors;
  std::vector<ALuint> idleVoices;
  // Sources of a scene that was just unloaded, fading out over kReleaseSeconds.
  struct Release {
    Mirror mirror;
    double left = 0;
  };
  std::vector<Release> releasing;
  std::string scene;  // the scene the last frame ended in
  int voicesInUse = 0;
  std::uint64_t frame = 0;
  bool paused = false;
  bool warnedNoSource = false;

  ~Connection() {
    if (context != nullptr) {
      MakeCurrent();
      for (auto& [id, mirror] : mirrors) Forget(mirror);
      for (Release& r : releasing) Forget(r.mirror);
      if (!idleVoices.empty()) alDeleteSources(static_cast<ALsizei>(idleVoices.size()), idleVoices.data());
      buffers.reset();
      alcMakeContextCurrent(nullptr);
      alcDestroyContext(context);
    }
    if (device != nullptr) alcCloseDevice(device);
  }

  void MakeCurrent() const {
    if (alcGetCurrentContext() != context) alcMakeContextCurrent(context);
  }

  // False once OpenAL has seen the device go.
  bool Connected() const {
    if (!reportsDisconnect) return true;
    ALCint connected = ALC_TRUE;
    alcGetIntegerv(device, ALC_CONNECTED, 1, &connected);
    return connected != ALC_FALSE;
  }

  void Setup() const {
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    alDopplerFactor(0.0f);
  }

  // A new AL source set up for our distance model; 0 when OpenAL has none left.
  ALuint NewSource() {
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) {
      if (!warnedNoSource) Log::Warning("Audio: OpenAL has no more sources; some sounds are dropped");
      warnedNoSource = true;
      return 0;
    }
    alSourcef(source, AL_REFERENCE_DISTANCE, OpenAlOutput::kReferenceDistance);
    alSourcef(source, AL_MAX_DISTANCE, OpenAlOutput::kMaxDistance);
    alSourcef(source, AL_ROLLOFF_FACTOR, 1.0f);
    alSourcef(source, AL_PITCH, 1.0f);
    return source;
  }

  void Detach(ALuint source, ALuint& buffer) {
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, 0);
    buffers->Release(buffer);
    buffer = 0;
  }

  void StopMain(Mirror& m) {
    if (m.main != 0 && m.mainBuffer != 0) Detach(m.main, m.mainBuffer);
    m.started = false;
  }

  void StopVoice(Voice& voice) {
    Detach(voice.source, voice.buffer);
    idleVoices.push_back(voice.source);
    --voicesInUse;
  }

  void StopVoices(Mirror& m) {
    for (Voice& voice : m.voices) StopVoice(voice);
    m.voices.clear();
  }

  // Silences a mirror and gives back everything it holds.
  void Forget(Mirror& m) {
    StopMain(m);
    StopVoices(m);
    if (m.main != 0) alDeleteSources(1, &m.main);
    m.main = 0;
  }

  // Mirrors `source` for this frame.
  void Follow(AudioSource& source) {
    auto [it, fresh] = mirrors.try_emplace(source.instanceId());
    Mirror& mirror = it->second;
    if (fresh) {
      mirror.playCount = source.playCount();
      mirror.stopCount = source.stopCount();
      if (resumed) mirror.oneShotsSeen = source.oneShots().size();
    }
    mirror.frame = frame;
    Sync(mirror, source, fresh && !resumed);
  }

  void StartMain(Mirror& m, AudioSource& s, const std::shared_ptr<AudioClip>& clip) {
    if (m.main == 0) m.main = NewSource();
    if (m.main == 0) return;
    StopMain(m);
    m.mainBuffer = buffers->Acquire(clip, s.spatial);
    m.started = true;  // tried once per play, even when the upload failed
    if (m.mainBuffer == 0) return;
    alSourcei(m.main, AL_BUFFER, static_cast<ALint>(m.mainBuffer));
    // The engine's clock leads: a clip started earlier in the frame (or on an
    // object that was inactive) continues from where the engine has it.
    const double length = clip->length();
    const double offset = std::clamp(s.time(), 0.0, std::max(0.0, length - 1.0 / clip->sampleRate()));
    alSourcef(m.main, AL_SEC_OFFSET, static_cast<ALfloat>(offset));
    m.playPending = true;  // once placed, at the end of Sync
  }

  void StartVoice(Mirror& m, const AudioSource::OneShot& shot, bool mono) {
    if (voicesInUse >= OpenAlOutput::kMaxVoices) return;
    ALuint source = 0;
    if (!idleVoices.empty()) {
      source = idleVoices.back();
      idleVoices.pop_back();
    } else {
      source = NewSource();
      if (source == 0) return;
    }
    const ALuint buffer = buffers->Acquire(shot.clip, mono);
    if (buffer == 0) {
      idleVoices.push_back(source);
      return;
    }
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    // Placed and started by the caller, once every new voice of the frame is in.
    alSourcef(source, AL_PITCH, shot.pitch > 0.0f ? shot.pitch : 1.0f);
    m.voices.push_back({source, buffer, shot.volumeScale, {}});
    ++voicesInUse;
  }

  void Sync(Mirror& m, AudioSource& s, bool fresh) {
    if (s.stopCount() != m.stopCount) StopVoices(m);
    if (s.playCount() != m.playCount) StopMain(m);
    m.stopCount = s.stopCount();
    m.playCount = s.playCount();

    // Voices that reached their end go back to the pool.
    std::erase_if(m.voices, [this](Voice& voice) {
      if (SourceState(voice.source) != AL_STOPPED) return false;
      StopVoice(voice);
      return true;
    });

    const std::vector<AudioSource::OneShot>& shots = s.oneShots();
    const std::size_t firstNew = fresh ? 0 : std::min(m.oneShotsSeen, shots.size());
    m.oneShotsSeen = shots.size();
    if (!s.isActiveAndEnabled()) {
      StopMain(m);
      StopVoices(m);
      return;
    }

    // The new one-shots the engine still has sounding: a Stop after them, or
    // a clip that ended within the frame, leaves fewer than were started, and
    // those left are the latest.
    std::vector<std::size_t> started;
    for (std::size_t i = firstNew; i < shots.size(); ++i)
      if (shots[i].clip && shots[i].clip->frameCount() > 0) started.push_back(i);
    const std::size_t sounding = std::min(started.size(), s.activeOneShots());
    for (std::size_t k = started.size() - sounding; k < started.size(); ++k)
      StartVoice(m, shots[started[k]], s.spatial);

    // A clip starts once per play: when a non-looping one ends in OpenAL a
    // moment before the engine's clock says so, it is not started again. A
    // looping one that is not sounding (its loop was switched on after it
    // ended) starts again where the engine has it.
    const std::shared_ptr<AudioClip> clip = s.clipPlaying() ? s.clip() : nullptr;
    if (!clip) {
      StopMain(m);
    } else if (!m.started) {
      StartMain(m, s, clip);
    } else if (s.loop && m.mainBuffer != 0) {
      const ALint state = SourceState(m.main);
      if (state == AL_INITIAL || state == AL_STOPPED) StartMain(m, s, clip);
    }

    Params params;
    params.relative = !s.spatial;
    if (s.spatial) params.position = ToAl(s.position());
    params.rolloff = std::isfinite(s.rolloff) ? std::max(s.rolloff, 0.0f) : 1.0f;
    const float gain = Gain(s.heardGain());
    if (m.main != 0 && m.mainBuffer != 0) {
      params.gain = gain;
      params.loop = s.loop;
      Send(m.main, params, m.mainSent);
      if (m.playPending) alSourcePlay(m.main);
    }
    m.playPending = false;
    params.loop = false;
    for (Voice& voice : m.voices) {
      params.gain = gain * voice.volumeScale;
      const bool fresh = !voice.sent.valid;
      Send(voice.source, params, voice.sent);
      if (fresh) alSourcePlay(voice.source);
    }
  }

  // Fades the released sounds by `dt` seconds; those faded out are forgotten.
  void StepReleases(double dt) {
    std::erase_if(releasing, [&](Release& r) {
      r.left -= dt;
      if (r.left <= 0) {
        Forget(r.mirror);
        return true;
      }
      const auto fade = static_cast<float>(r.left / OpenAlOutput::kReleaseSeconds);
      if (r.mirror.main != 0) alSourcef(r.mirror.main, AL_GAIN, r.mirror.mainSent.params.gain * fade);
      for (Voice& voice : r.mirror.voices) alSourcef(voice.source, AL_GAIN, voice.sent.params.gain * fade);
      return false;
    });
  }

  // Pauses every playing AL source while the listener pauses, and plays on
  // the ones paused when it resumes.
  void ApplyPause(bool pause) {
    std::vector<ALuint> change;
    const ALint from = pause ? AL_PLAYING : AL_PAUSED;
    const auto add = [&](const Mirror& m) {
      if (m.main != 0 && SourceState(m.main) == from) change.push_back(m.main);
      for (const Voice& voice : m.voices)
        if (SourceState(voice.source) == from) change.push_back(voice.source);
    };
    for (const auto& [id, m] : mirrors) add(m);
    for (const Release& r : releasing) add(r.mirror);
    if (change.empty()) return;
    if (pause)
      alSourcePausev(static_cast<ALsizei>(change.size()), change.data());
    else
      alSourcePlayv(static_cast<ALsizei>(change.size()), change.data());
  }

  std::string Name() const {
    const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
    return name ? name : "";
  }

  void UpdateListener(const AudioListenerState& listener) const {
    AlVector position{0, 0, 0};
    AlVector forward = ToAl(kForward);
    AlVector up = ToAl(kUp);
    if (Camera* camera = Camera::main()) {
      const Transform& t = camera->transform();
      position = ToAl(t.position());
      forward = ToAl(t.forward());
      up = ToAl(t.up());
    }
    const ALfloat orientation[6] = {forward.x, forward.y, forward.z, up.x, up.y, up.z};
    alListener3f(AL_POSITION, position.x, position.y, position.z);
    alListenerfv(AL_ORIENTATION, orientation);
    alListenerf(AL_GAIN, listener.pause ? 0.0f : Gain(listener.volume));
  }
};

// The default device with a current context; null when there is none.
std::unique_ptr<Connection> OpenDefault() {
  auto c = std::make_unique<Connection>();
  c->device = alcOpenDevice(nullptr);
  if (c->device == nullptr) return nullptr;
  c->context = alcCreateContext(c->device, nullptr);
  if (c->context == nullptr) return nullptr;
  c->reportsDisconnect = alcIsExtensionPresent(c->device, "ALC_EXT_disconnect") == ALC_TRUE;
  c->MakeCurrent();
  c->Setup();
  return c;
}

// OpenAL Soft's loopback device, stereo float at `sampleRate`; null with
// `error` set when it cannot be had.
std::unique_ptr<Connection> OpenLoopbackDevice(int sampleRate, std::string& error) {
  if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") != ALC_TRUE) {
    error = "OpenAL has no loopback device (ALC_SOFT_loopback)";
    return nullptr;
  }
  auto openLoopback =
      reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  auto isSupported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
      alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
  auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  if (!openLoopback || !isSupported || !render) {
    error = "OpenAL lacks the loopback functions";
    return nullptr;
  }
  auto c = std::make_unique<Connection>();
  c->render = render;
  c->device = openLoopback(nullptr);
  if (c->device == nullptr) {
    error = "the loopback device cannot be opened";
    return nullptr;
  }
  if (isSupported(c->device, sampleRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT) != ALC_TRUE) {
    error = "the loopback device cannot render stereo float at " + std::to_string(sampleRate) + " Hz";
    return nullptr;
  }
  // Plain stereo panning, no HRTF, so tests can read the balance directly.
  const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                               ALC_STEREO_SOFT,
                               ALC_FORMAT_TYPE_SOFT,
                               ALC_FLOAT_SOFT,
                               ALC_FREQUENCY,
                               sampleRate,
                               ALC_HRTF_SOFT,
                               ALC_FALSE,
                               0};
  c->context = alcCreateContext(c->device, attributes);
  if (c->context == nullptr) {
    error = "the loopback context cannot be created";
    return nullptr;
  }
  c->MakeCurrent();
  c->Setup();
  error.clear();
  return c;
}

}  // namespace

// The output across devices: the one open now (none while lost), how to get
// another, and when to try next.
struct OpenAlOutput::State {
  std::unique_ptr<Connection> connection;
  std::function<std::unique_ptr<Connection>()> open;
  std::function<bool(const Connection&)> connected;
  std::function<double()> clock;
  bool loopback = false;
  bool lost = false;  // a device was open and went; else none was ever found
  double nextAttempt = 0;
  int reopenAttempts = 0;

  // Drops a device that went and says so, once for each time it goes.
  void CheckConnected() {
    if (!connection || connected(*connection)) return;
    Log::Warning(
        "Audio: the sound device was disconnected; the game plays on silent and tries to reopen it.");
    connection.reset();
    lost = true;
    nextAttempt = clock() + OpenAlOutput::kReopenSeconds;
  }

  // Opens a device when one is due; true when one is open.
  bool Reconnect() {
    if (connection) return true;
    const double now = clock();
    if (now < nextAttempt) return false;
    ++reopenAttempts;
    nextAttempt = now + (lost ? OpenAlOutput::kReopenSeconds : OpenAlOutput::kNoDeviceRetrySeconds);
    connection = open();
    if (!connection) return false;
    connection->resumed = true;
    if (lost)
      Log::Info("Audio: sound is back on \"" + connection->Name() +
                "\"; the game's sounds go on from where they are.");
    else
      Log::Info("Audio: OpenAL Soft on \"" + connection->Name() + "\"");
    return true;
  }
};

OpenAlOutput::OpenAlOutput(std::unique_ptr<State> state) : state_(std::move(state)) {}
OpenAlOutput::~OpenAlOutput() = default;

std::unique_ptr<OpenAlOutput> OpenAlOutput::Open() {
  try {
    auto state = std::make_unique<State>();
    state->open = [] { return OpenDefault(); };
    state->connected = [](const Connection& c) { return c.Connected(); };
    state->clock = [] { return SteadySeconds(); };
    state->connection = OpenDefault();
    if (state->connection) {
      Log::Info("Audio: OpenAL Soft on \"" + state->connection->Name() + "\"");
    } else {
      LogSilentOnce();
      state->nextAttempt = state->clock() + kNoDeviceRetrySeconds;
    }
    return std::unique_ptr<OpenAlOutput>(new OpenAlOutput(std::move(state)));
  } catch (const std::exception&) {
    // Out of memory while opening: silent, as without a device.
  }
  LogSilentOnce();
  return nullptr;
}

std::unique_ptr<OpenAlOutput> OpenAlOutput::OpenLoopback(int sampleRate, std::string& error) {
  LoopbackDevice device;
  device.sampleRate = sampleRate;
  return OpenLoopback(std::move(device), error);
}

std::unique_ptr<OpenAlOutput> OpenAlOutput::OpenLoopback(LoopbackDevice device, std::string& error) {
  const int rate = device.sampleRate;
  if (rate < 8000 || rate > 192000) {
    error = "the loopback sample rate must be 8000 to 192000 Hz";
    return nullptr;
  }
  // Whether OpenAL can give loopback devices at all, plugged or not.
  std::unique_ptr<Connection> first = OpenLoopbackDevice(rate, error);
  if (first == nullptr) return nullptr;
  std::function<bool()> plugged = device.plugged ? std::move(device.plugged) : [] { return true; };
  auto state = std::make_unique<State>();
  state->loopback = true;
  state->open = [rate, plugged]() -> std::unique_ptr<Connection> {
    std::string ignored;
    return plugged() ? OpenLoopbackDevice(rate, ignored) : nullptr;
  };
  state->connected = [plugged](const Connection& c) { return plugged() && c.Connected(); };
  state->clock =
      device.clock ? std::move(device.clock) : std::function<double()>([] { return SteadySeconds(); });
  if (plugged()) state->connection = std::move(first);
  if (!state->connection) state->nextAttempt = state->clock() + kNoDeviceRetrySeconds;
  error.clear();
  return std::unique_ptr<OpenAlOutput>(new OpenAlOutput(std::move(state)));
}

void OpenAlOutput::Update(Engine& engine) {
  State& state = *state_;
  state.CheckConnected();
  if (!state.Reconnect()) return;
  Connection& s = *state.connection;
  s.MakeCurrent();
  ++s.frame;
  const AudioListenerState& listener = engine.audio();
  s.UpdateListener(listener);

  for (AudioSource* source : engine.world().FindObjectsOfType<AudioSource>(true)) s.Follow(*source);
  s.resumed = false;
  if (!listener.pause) s.StepReleases(engine.clock().unscaledDeltaTime());
  // A source not seen this frame was destroyed. Those that went with the
  // scene fade out rather than stop dead, so a scene change is never a cut.
  const bool sceneChanged = engine.scenes().activeSceneName() != s.scene;
  s.scene = engine.scenes().activeSceneName();
  for (auto it = s.mirrors.begin(); it != s.mirrors.end();) {
    if (it->second.frame == s.frame) {
      ++it;
      continue;
    }
    if (sceneChanged)
      s.releasing.push_back({std::move(it->second), OpenAlOutput::kReleaseSeconds});
    else
      s.Forget(it->second);
    it = s.mirrors.erase(it);
  }

  // Sources started this frame while paused are paused at once, at their start.
  if (listener.pause || s.paused) s.ApplyPause(listener.pause);
  s.paused = listener.pause;
  s.buffers->Purge();
}

std::vector<float> OpenAlOutput::Render(int frames) {
  if (!state_->loopback || frames <= 0) return {};
  std::vector<float> out(static_cast<std::size_t>(frames) * 2);
  // Unplugged, nothing is heard.
  if (Connection* c = state_->connection.get()) {
    c->MakeCurrent();
    c->render(c->device, out.data(), frames);
  }
  return out;
}

OpenAlOutput::Stats OpenAlOutput::stats() const {
  Stats stats;
  stats.reopenAttempts = state_->reopenAttempts;
  const Connection* c = state_->connection.get();
  if (c == nullptr) return stats;
  stats.device = true;
  for (const auto& [id, mirror] : c->mirrors) stats.sources += mirror.main != 0;
  stats.releasing = static_cast<int>(c->releasing.size());
  stats.voices = c->voicesInUse;
  stats.buffers = c->buffers->size();
  return stats;
}

}  // namespace engine
