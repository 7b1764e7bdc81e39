#include "present/OpenAlOutput.hpp"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "common/EngineFixture.hpp"
#include "engine/Audio.hpp"
#include "engine/AudioSource.hpp"
#include "engine/Camera.hpp"
#include "engine/Engine.hpp"
#include "engine/Scenes.hpp"
#include "engine/Transform.hpp"
#include "engine/World.hpp"

namespace {

using engine::AudioClip;
using engine::AudioListener;
using engine::AudioSource;
using engine::OpenAlOutput;
using engine::Vector3;

constexpr int kRate = 48000;
constexpr int kFramesPerStep = kRate / 60;

// A sine tone at half scale; stereo clips carry it in both channels. With
// `audible` set, the clip is silent after that many seconds.
std::shared_ptr<AudioClip> Tone(double seconds, double hertz = 330.0, int channels = 1,
                                double audible = 1e9) {
  const auto frames = static_cast<std::size_t>(seconds * kRate);
  std::vector<float> samples(frames * static_cast<std::size_t>(channels));
  for (std::size_t f = 0; f < std::min(frames, static_cast<std::size_t>(audible * kRate)); ++f)
    for (int c = 0; c < channels; ++c)
      samples[f * channels + c] =
          static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * hertz * f / kRate));
  return std::make_shared<AudioClip>("tone", channels, kRate, std::move(samples));
}

struct Energy {
  double left = 0;
  double right = 0;
  double total() const { return left + right; }
};

Energy Measure(const std::vector<float>& samples) {
  Energy e;
  for (std::size_t i = 0; i + 1 < samples.size(); i += 2) {
    e.left += samples[i] * samples[i];
    e.right += samples[i + 1] * samples[i + 1];
  }
  return e;
}

// A quiet step is one whose every sample is below this.
constexpr float kSilence = 1e-4f;

bool Silent(const std::vector<float>& samples) {
  for (float s : samples)
    if (std::abs(s) > kSilence) return false;
  return true;
}

class OpenAlOutputTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    std::string error;
    output_ = OpenAlOutput::OpenLoopback(kRate, error);
    ASSERT_NE(output_, nullptr) << error;
    camera_ = &world().CreateObject("Ears");
    camera_->SetTag("MainCamera");
    camera_->AddComponent<engine::Camera>();
  }

  AudioSource& Speaker(std::shared_ptr<AudioClip> clip, const Vector3& position, bool loop = true,
                       bool spatial = true) {
    auto& object = world().CreateObject("Speaker");
    object.transform().SetPosition(position);
    auto& source = object.AddComponent<AudioSource>();
    source.SetClip(std::move(clip));
    source.loop = loop;
    source.spatial = spatial;
    source.Play();
    return source;
  }

  // Runs engine frames, mirrors each onto OpenAL and renders its samples.
  std::vector<float> Steps(int n) {
    std::vector<float> out;
    for (int i = 0; i < n; ++i) {
      engine_.Frame(kStep);
      output_->Update(engine_);
      const std::vector<float> frame = output_->Render(kFramesPerStep);
      out.insert(out.end(), frame.begin(), frame.end());
    }
    return out;
  }

  // How many of the next `limit` steps pass before the output is silent for good.
  int SoundingSteps(int limit) {
    int last = 0;
    for (int step = 0; step < limit; ++step)
      if (!Silent(Steps(1))) last = step + 1;
    return last;
  }

  // OpenAL fades gain changes over a mix: a few steps to settle, then a measure.
  Energy Settled(int steps = 10) {
    Steps(3);
    return Measure(Steps(steps));
  }

  std::unique_ptr<OpenAlOutput> output_;
  engine::GameObject* camera_ = nullptr;
};

// Turned any way, a source at the camera's right is heard on the right (and
// left on the left): the handedness of the axes and the up vector matter. A
// stereo clip on a spatial source is placed too (mixed down to mono).
TEST_F(OpenAlOutputTest, SourceBesideTheCameraIsHeardOnThatSide) {
  struct Case {
    float yaw, roll;
    float side;  // +1 right, -1 left
    int channels;
  };
  for (const Case& c : {Case{0, 0, 1, 1}, Case{0, 0, -1, 1}, Case{90, 0, 1, 1}, Case{215, 0, -1, 1},
                        Case{30, 180, 1, 1}, Case{0, 0, 1, 2}}) {
    SCOPED_TRACE(testing::Message() << "yaw " << c.yaw << " roll " << c.roll << " side " << c.side
                                    << " channels " << c.channels);
    camera_->transform().SetPosition({3, 1, -2});
    camera_->transform().SetEulerAngles({0, c.yaw, c.roll});
    const Vector3 at = camera_->transform().position() + camera_->transform().right() * (5.0f * c.side);
    AudioSource& source = Speaker(Tone(1.0, 330.0, c.channels), at);
    const Energy e = Settled();
    const double near = c.side > 0 ? e.right : e.left;
    const double far = c.side > 0 ? e.left : e.right;
    EXPECT_GT(near, 0.0);
    EXPECT_GT(near, 2.0 * far);
    world().Destroy(source.gameObject());
    Steps(1);
  }
}

// Inverse distance: twice as far is quieter (about half the amplitude);
// nearer than the reference distance is not louder; a source that is not
// spatial sounds the same anywhere.
TEST_F(OpenAlOutputTest, DistanceAttenuatesSpatialSourcesOnly) {
  struct Case {
    bool spatial;
    float nearer, farther;
    bool quieter;
  };
  for (const Case& c : {Case{true, 6, 12, true}, Case{true, 12, 24, true},
                        Case{true, 1, OpenAlOutput::kReferenceDistance, false}, Case{false, 1, 40, false}}) {
    SCOPED_TRACE(testing::Message() << "spatial " << c.spatial << " " << c.nearer << " m vs " << c.farther);
    AudioSource& source = Speaker(Tone(1.0), {0, 0, c.nearer}, true, c.spatial);
    const double nearEnergy = Settled().total();
    source.transform().SetPosition({0, 0, c.farther});
    const double farEnergy = Settled().total();
    ASSERT_GT(nearEnergy, 0.0);
    if (c.quieter) {
      EXPECT_NEAR(farEnergy / nearEnergy, 0.25, 0.08) << "energy falls with the square of the gain";
    } else {
      EXPECT_NEAR(farEnergy / nearEnergy, 1.0, 0.05);
    }
    world().Destroy(source.gameObject());
    Steps(1);
  }
}

// What OpenAL plays is the gain the source's volume curve gives, not the
// volume the game asked for.
TEST_F(OpenAlOutputTest, SourcesAreHeardAtTheirCurvesGain) {
  AudioSource& source = Speaker(Tone(1.0), {0, 0, 2}, true, false);
  source.SetVolume(0.8f);
  const double plain = Settled().total();
  ASSERT_GT(plain, 0.0);
  source.volumeCurve = {{0.0f, 0.0f}, {1.0f, 0.25f}};  // 0.8 is heard at 0.2: a quarter of the gain
  EXPECT_NEAR(Settled().total() / plain, 0.0625, 0.01) << "energy falls with the square of the gain";
  EXPECT_FLOAT_EQ(source.volume, 0.8f);
}

// What is heard is the source's gain times its group's volume times the
// master: a group's volume changes its own sources only, one-shots included.
TEST_F(OpenAlOutputTest, GroupVolumesAndTheMasterScaleWhatIsHeard) {
  using engine::AudioGroup;
  struct Case {
    AudioGroup group;
    bool oneShot;
    float master, effects, ambience;
    double energy;  // against everything at 1: the square of the gain
  };
  for (const Case& c : {Case{AudioGroup::Effects, false, 1.0f, 0.5f, 1.0f, 0.25},
                        Case{AudioGroup::Effects, false, 1.0f, 1.0f, 0.2f, 1.0},
                        Case{AudioGroup::Ambience, false, 1.0f, 1.0f, 0.5f, 0.25},
                        Case{AudioGroup::Ambience, false, 1.0f, 0.0f, 1.0f, 1.0},
                        Case{AudioGroup::Ambience, false, 0.5f, 1.0f, 0.5f, 0.0625},
                        Case{AudioGroup::Effects, true, 0.5f, 0.5f, 1.0f, 0.0625},
                        Case{AudioGroup::Ambience, true, 1.0f, 1.0f, 0.0f, 0.0}}) {
    SCOPED_TRACE(testing::Message() << "group " << static_cast<int>(c.group) << " one-shot " << c.oneShot
                                    << " master " << c.master << " effects " << c.effects << " ambience "
                                    << c.ambience);
    AudioSource& source = Speaker(Tone(1.0), {0, 0, 2}, true, false);
    source.group = c.group;
    if (c.oneShot) {
      source.Stop();
      source.loop = false;
    }
    const auto play = [&] {
      if (c.oneShot) source.PlayOneShot(Tone(0.5, 440.0));
      return Measure(Steps(12)).total();
    };
    const double full = play();
    ASSERT_GT(full, 0.0);
    Steps(30);
    AudioListener::SetVolume(c.master);
    AudioListener::SetGroupVolume(AudioGroup::Effects, c.effects);
    AudioListener::SetGroupVolume(AudioGroup::Ambience, c.ambience);
    Steps(3);
    if (c.oneShot) Steps(30);  // the first one-shot ends
    const double heard = play();
    EXPECT_NEAR(heard / full, c.energy, 0.02 + 0.05 * c.energy);
    AudioListener::SetVolume(1.0f);
    AudioListener::SetGroupVolume(AudioGroup::Effects, 1.0f);
    AudioListener::SetGroupVolume(AudioGroup::Ambience, 1.0f);
    world().Destroy(source.gameObject());
    Steps(1);
  }
}

// The listener's volume scales everything; its pause silences everything and
// holds each sound where it was: a 1 s clip paused after 0.5 s sounds for
// about 0.5 s more once resumed, and ends when the engine says it ends.
TEST_F(OpenAlOutputTest, ListenerVolumeAndPauseHoldEverything) {
  AudioSource& looping = Speaker(Tone(1.0, 220.0), {0, 0, 2}, true, false);
  looping.SetVolume(0.5f);
  const double full = Settled().total();
  ASSERT_GT(full, 0.0);
  AudioListener::SetVolume(0.5f);
  EXPECT_NEAR(Settled().total() / full, 0.25, 0.03);
  AudioListener::SetVolume(0.0f);
  Steps(3);
  EXPECT_TRUE(Silent(Steps(5)));
  AudioListener::SetVolume(1.0f);
  looping.Stop();
  Steps(3);

  AudioSource& once = Speaker(Tone(1.0), {0, 0, 2}, false, false);
  Steps(30);
  AudioListener::SetPause(true);
  Steps(3);
  EXPECT_TRUE(Silent(Steps(120)));
  EXPECT_TRUE(once.isPlaying());
  AudioListener::SetPause(false);
  EXPECT_NEAR(SoundingSteps(90), 30, 2) << "resumed where it was, not from the start";
  EXPECT_FALSE(once.isPlaying());
}

// A one-shot plays over the main clip, louder together, and ends by itself as
// the engine's record says; Stop silences the main clip and its one-shots.
TEST_F(OpenAlOutputTest, OneShotsPlayOverTheMainClipAndStopEndsAll) {
  AudioSource& source = Speaker(Tone(1.0, 200.0), {0, 0, 2}, true, false);
  const double mainOnly = Settled().total();
  source.PlayOneShot(Tone(0.3, 500.0), 1.0f);
  const double together = Measure(Steps(8)).total();
  EXPECT_EQ(output_->stats().voices, 1);
  EXPECT_GT(together, 1.5 * mainOnly);
  Steps(20);
  EXPECT_EQ(source.activeOneShots(), 0u);
  EXPECT_EQ(output_->stats().voices, 0) << "the voice went back to the pool";
  EXPECT_NEAR(Settled().total() / mainOnly, 1.0, 0.05);

  source.PlayOneShot(Tone(2.0, 500.0));
  Steps(5);
  source.Stop();
  Steps(2);
  EXPECT_TRUE(Silent(Steps(5)));
  EXPECT_EQ(output_->stats().voices, 0);

  // Started and stopped between two frames of the output: never heard.
  source.Play();
  source.PlayOneShot(Tone(1.0, 500.0));
  source.Stop();
  EXPECT_TRUE(Silent(Steps(5)));
}

// A non-looping clip ends in OpenAL within a couple of frames of the engine's
// own end; when the device runs ahead of the engine's clock (a long frame),
// OpenAL ends it first and it is not started again. Played again halfway, it
// is heard for the whole clip from there.
TEST_F(OpenAlOutputTest, NonLoopingClipEndsWithTheEngine) {
  for (int lead : {0, 6}) {
    SCOPED_TRACE(testing::Message() << "device ahead by " << lead << " frames");
    AudioSource& source = Speaker(Tone(0.5), {0, 0, 2}, false, false);
    Steps(1);
    output_->Render(lead * kFramesPerStep);
    int engineEnd = -1, soundEnd = -1;
    for (int step = 0; step < 60; ++step) {
      if (!Silent(Steps(1))) soundEnd = step;
      if (engineEnd < 0 && !source.isPlaying()) engineEnd = step;
    }
    ASSERT_GE(engineEnd, 0);
    EXPECT_NEAR(soundEnd, engineEnd - lead, 2);
    world().Destroy(source.gameObject());
    Steps(1);
  }
  AudioSource& again = Speaker(Tone(0.5), {0, 0, 2}, false, false);
  Steps(15);
  again.Play();
  EXPECT_NEAR(SoundingSteps(60), 30, 2);
}

// Destroyed, a source goes silent and gives its AL source back; on an inactive
// object it is silent, and when the object is active again its clip goes on
// from where the engine held it (the clip sounds for its first second only).
TEST_F(OpenAlOutputTest, DestroyedOrInactiveSourcesAreSilent) {
  for (bool destroy : {true, false}) {
    SCOPED_TRACE(destroy ? "destroyed" : "inactive");
    AudioSource& source = Speaker(Tone(2.0, 330.0, 1, 1.0), {0, 0, 2}, false, false);
    source.PlayOneShot(Tone(3.0, 500.0));
    EXPECT_GT(Settled().total(), 0.0);
    EXPECT_EQ(output_->stats().sources, 1);
    if (destroy) {
      world().Destroy(source.gameObject());
    } else {
      source.gameObject().SetActive(false);
    }
    Steps(2);
    EXPECT_TRUE(Silent(Steps(5)));
    EXPECT_EQ(output_->stats().voices, 0);
    EXPECT_EQ(output_->stats().sources, destroy ? 0 : 1);
    if (!destroy) {
      source.gameObject().SetActive(true);
      EXPECT_NEAR(SoundingSteps(150), (1.0 - source.time()) * 60, 2);
      world().Destroy(source.gameObject());
      Steps(1);
    }
  }
}

// A scene change is never a hard cut: the sounds of the scene that went on
// playing fade out over kReleaseSeconds, and are given back after it.
TEST_F(OpenAlOutputTest, TheSoundsOfAnUnloadedSceneFadeOut) {
  Speaker(Tone(2.0), {0, 0, 2}, true, false);
  const double before = Settled().total() / 10;
  engine_.scenes().LoadSceneFromText("Next", R"({"objects": [{"name": "Empty"}]})");
  const double first = Measure(Steps(3)).total() / 3;
  EXPECT_GT(first, 0.6 * before) << "still sounding just after the change";
  EXPECT_EQ(output_->stats().releasing, 1);
  const auto half = static_cast<int>(OpenAlOutput::kReleaseSeconds * 60 / 2);
  Steps(half - 3);
  const double middle = Measure(Steps(2)).total() / 2;
  EXPECT_LT(middle, 0.5 * first) << "fading";
  EXPECT_GT(middle, 0.05 * first);
  Steps(half + 2);
  EXPECT_EQ(output_->stats().releasing, 0) << "gone once faded";
}

// One buffer per clip however many sources play it; buffers of clips that are
// gone are deleted.
TEST_F(OpenAlOutputTest, ClipsAreUploadedOnce) {
  auto shared = Tone(1.0);
  for (float x : {-3.0f, 0.0f, 3.0f}) Speaker(shared, {x, 0, 2});
  Speaker(Tone(1.0, 440.0), {0, 0, 4}).PlayOneShot(shared);
  Steps(2);
  EXPECT_EQ(output_->stats().buffers, 2);
  EXPECT_EQ(output_->stats().sources, 4);
  shared.reset();
  for (auto* source : world().FindObjectsOfType<AudioSource>()) world().Destroy(source->gameObject());
  Steps(2);
  EXPECT_EQ(output_->stats().buffers, 0);
  EXPECT_EQ(output_->stats().sources, 0);
}

// Unplugged mid-game, the output goes silent, says so once and looks for a
// device every few seconds; plugged back while the game is paused, it stays
// silent until the pause ends, then every sound is back: still on the left,
// at the listener's volume (as loud as before), and the clip that does not
// loop goes on from where the engine's clock has it, not from its start (it
// sounds for its first 2 s only).
TEST_F(OpenAlOutputTest, LostDeviceComesBackWithEverySound) {
  bool plugged = true;
  double now = 0;
  std::string error;
  output_ = OpenAlOutput::OpenLoopback({kRate, [&] { return plugged; }, [&] { return now; }}, error);
  ASSERT_NE(output_, nullptr) << error;
  testing_support::LogCapture log;
  auto step = [&](int n) {
    std::vector<float> out;
    for (int i = 0; i < n; ++i) {
      now += kStep;
      const std::vector<float> frame = Steps(1);
      out.insert(out.end(), frame.begin(), frame.end());
    }
    return out;
  };
  const Vector3 left = camera_->transform().right() * -5.0f;
  AudioSource& looping = Speaker(Tone(1.0, 220.0), left);
  AudioSource& once = Speaker(Tone(4.0, 440.0, 1, 2.0), left + Vector3{0, 0, 1}, false);
  AudioListener::SetVolume(0.5f);
  step(3);
  const Energy before = Measure(step(10));
  ASSERT_GT(before.left, 2.0 * before.right);

  plugged = false;
  step(2);
  EXPECT_FALSE(output_->stats().device);
  EXPECT_TRUE(Silent(step(60)));
  AudioListener::SetPause(true);  // say an advert starts while the sound is away
  step(7 * 60);
  EXPECT_EQ(output_->stats().reopenAttempts, 2) << "every " << OpenAlOutput::kReopenSeconds << " s";
  EXPECT_TRUE(once.isPlaying());

  plugged = true;
  int waited = 0;
  for (; !output_->stats().device && waited < 4 * 60; ++waited) step(1);
  EXPECT_LE(waited, OpenAlOutput::kReopenSeconds * 60 + 1) << "opened by the next attempt";
  EXPECT_EQ(output_->stats().sources, 2);
  EXPECT_TRUE(Silent(step(30))) << "the pause holds on the new device";

  AudioListener::SetPause(false);
  step(3);
  const Energy after = Measure(step(10));
  EXPECT_GT(after.left, 2.0 * after.right);
  EXPECT_NEAR(after.total() / before.total(), 1.0, 0.1);
  looping.Stop();
  const double remaining = 2.0 - once.time();
  EXPECT_NEAR(SoundingSteps(5 * 60), remaining * 60, 3);

  const auto warnings = log.Texts(engine::LogLevel::Warning);
  EXPECT_EQ(
      std::count_if(warnings.begin(), warnings.end(),
                    [](const std::string& w) { return w.find("sound device was disconnected") != w.npos; }),
      1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Audio: sound is back on"));
}

// With no device at start the game runs silent; one that turns up later is
// found on a later attempt and plays what is playing then.
TEST_F(OpenAlOutputTest, DeviceThatTurnsUpLaterIsUsed) {
  bool plugged = false;
  double now = 0;
  std::string error;
  output_ = OpenAlOutput::OpenLoopback({kRate, [&] { return plugged; }, [&] { return now; }}, error);
  ASSERT_NE(output_, nullptr) << error;
  Speaker(Tone(1.0), {0, 0, 2}, true, false);
  EXPECT_TRUE(Silent(Steps(10)));
  EXPECT_FALSE(output_->stats().device);
  plugged = true;
  now += OpenAlOutput::kNoDeviceRetrySeconds - 1;
  EXPECT_TRUE(Silent(Steps(10))) << "not looked for before the next attempt";
  now += 1;
  EXPECT_GT(Settled().total(), 0.0);
  EXPECT_EQ(output_->stats().reopenAttempts, 1);
}

// Opening the default device in a fresh process (OpenAL reads its driver list
// once): with no driver that can open a device the game runs silent and says
// so once however often it asks; with OpenAL's null driver a device opens and
// works, rendering nothing anyone hears.
TEST(OpenAlOutputOpenTest, NoDeviceRunsSilentAndSaysSoOnce) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* drivers;
    bool opens;
  };
  for (const Case& c : {Case{"no-such-driver", false}, Case{"null", true}}) {
    SCOPED_TRACE(c.drivers);
    EXPECT_EXIT(
        {
          setenv("ALSOFT_DRIVERS", c.drivers, 1);
          std::string problems;
          {
            testing_support::LogCapture log;
            engine::Engine engine;
            for (int i = 0; i < 2; ++i) {
              auto output = OpenAlOutput::Open();
              if (output == nullptr) problems += "Open() gave no output. ";
              if (output && output->stats().device != c.opens) problems += "Open() gave the wrong answer. ";
              if (output) {
                engine.Frame(1.0 / 60);
                output->Update(engine);
                if (!output->Render(64).empty()) problems += "a device rendered for the caller. ";
              }
            }
            const auto lines = log.Texts(engine::LogLevel::Warning);
            const auto said =
                std::count(lines.begin(), lines.end(), std::string("No audio device: the game runs silent."));
            if (said != (c.opens ? 0 : 1)) problems += "said " + std::to_string(said) + " times. ";
          }
          std::fputs(problems.c_str(), stderr);
          std::exit(problems.empty() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
  }
}

// The default device for real, in a fresh process: OpenAL Soft's wave-file
// driver plays into a file and reports its device disconnected when a write
// fails. Writes are made to fail (a file size limit) and the folder taken
// away, so the device goes and cannot be reopened; it is said once, the game
// runs on, and once the folder is back the next attempt opens a device that
// plays the looping sound again. Runs in real time (about 8 s).
TEST(OpenAlOutputOpenTest, RealDeviceThatGoesIsReopened) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  testing_support::TempDir dir;
  const std::filesystem::path folder = dir.path / "out";
  const std::filesystem::path away = dir.path / "away";
  const std::filesystem::path conf = dir.path / "alsoft.conf";
  std::filesystem::create_directories(folder);
  std::ofstream(conf) << "[general]\ndrivers = wave\n[wave]\nfile = " << (folder / "sound.wav").string()
                      << "\n";
  EXPECT_EXIT(
      {
        setenv("ALSOFT_CONF", conf.c_str(), 1);
        setenv("ALSOFT_DRIVERS", "wave", 1);
        std::signal(SIGXFSZ, SIG_IGN);
        std::string problems;
        {
          testing_support::LogCapture log;
          engine::Engine engine;
          auto& object = engine.world().CreateObject("Speaker");
          auto& source = object.AddComponent<AudioSource>();
          source.SetClip(Tone(1.0));
          source.loop = true;
          source.spatial = false;
          source.Play();
          auto output = OpenAlOutput::Open();
          // Frames in real time until `done` or `seconds` pass.
          auto run = [&](double seconds, const std::function<bool()>& done) {
            const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
            while (std::chrono::steady_clock::now() < end && !done()) {
              engine.Frame(1.0 / 60);
              output->Update(engine);
              std::this_thread::sleep_for(std::chrono::milliseconds(16));
            }
          };
          if (!output || !output->stats().device) problems += "no wave device at start. ";
          if (output) {
            run(0.3, [] { return false; });
            rlimit limit{};
            getrlimit(RLIMIT_FSIZE, &limit);
            const rlimit unlimited = limit;
            limit.rlim_cur = 1;
            setrlimit(RLIMIT_FSIZE, &limit);
            std::filesystem::rename(folder, away);
            run(2.0, [&] { return !output->stats().device; });
            if (output->stats().device) problems += "the failing device was not seen going. ";
            run(OpenAlOutput::kReopenSeconds + 0.5, [] { return false; });
            if (output->stats().reopenAttempts < 1) problems += "no attempt to reopen. ";
            if (output->stats().device) problems += "a device opened with nowhere to play. ";
            setrlimit(RLIMIT_FSIZE, &unlimited);
            std::filesystem::rename(away, folder);
            run(OpenAlOutput::kReopenSeconds + 0.5, [&] { return output->stats().device; });
            if (!output->stats().device) problems += "the device did not come back. ";
            run(0.5, [] { return false; });
            if (output->stats().sources != 1) problems += "the looping sound was not restored. ";
            std::ifstream wav(folder / "sound.wav", std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(wav)), std::istreambuf_iterator<char>());
            // Past the header: sound, not the zeros of silence.
            if (bytes.size() < 4096 || bytes.find_first_not_of('\0', 1024) == std::string::npos)
              problems += "nothing was played on the new device. ";
          }
          const auto warnings = log.Texts(engine::LogLevel::Warning);
          const auto lost = std::count_if(warnings.begin(), warnings.end(), [](const std::string& w) {
            return w.find("sound device was disconnected") != std::string::npos;
          });
          if (lost != 1) problems += "the loss was said " + std::to_string(lost) + " times. ";
        }
        std::fputs(problems.c_str(), stderr);
        std::exit(problems.empty() ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
