/*
 * Steps an engine frame by frame and checks what audio sources report: whether they play, where
 * they are in the clip and how loud they are heard. A frame counts as 1/60 s, so the tests turn
 * durations into frame counts and usually look a frame either side of an end, where rounding
 * cannot decide the result. Clips are mostly silent, since state is judged here and not samples.
 * Sources are made either in code, with a frame run before Play, or from scene text, which also
 * covers defaults, warnings and load errors.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/EngineFixture.hpp"
#include "engine/Audio.hpp"
#include "engine/AudioSource.hpp"
#include "engine/Engine.hpp"
#include "engine/LoadError.hpp"
#include "engine/Scenes.hpp"
#include "engine/SynthClips.hpp"
#include "engine/SynthTools.hpp"
#include "engine/Transform.hpp"
#include "engine/World.hpp"

namespace {

using engine::AudioClip;
using engine::AudioSource;
using testing_support::EngineTest;

// A silent mono clip of `seconds` at 1 kHz.
std::shared_ptr<AudioClip> Silence(double seconds) {
  // One channel at 1000 samples a second, so half a second is 500 samples. The vector starts out
  // zeroed, which is the silence.
  return std::make_shared<AudioClip>("silence", 1, 1000,
                                     std::vector<float>(static_cast<std::size_t>(seconds * 1000)));
}

// Clips made by code for these tests, as a game registers its own: a 50 ms
// tick, and a loop of noise.
ENGINE_REGISTER_SYNTH_CLIP("test-source-tick", 8000, 1, [] {
  return std::vector<float>(static_cast<std::size_t>(0.05 * engine::synth::Rate()), 0.25f);
});
ENGINE_REGISTER_SYNTH_CLIP("test-source-noise", 8000, 1, [] {
  engine::synth::Noise noise(7);
  std::vector<float> s(static_cast<std::size_t>(2 * engine::synth::Rate()));
  for (float& v : s) v = 0.5f * noise.Next();
  return s;
});

class AudioSourceTest : public EngineTest {
 protected:
  // Makes a new object on each call, so sources from earlier loop rounds are not reused. The frame
  // it runs comes before Play and does not count towards playback time. A null clip is allowed,
  // for tests that only play one-shots.
  AudioSource& Source(std::shared_ptr<AudioClip> clip) {
    auto& source = world().CreateObject("Speaker").AddComponent<AudioSource>();
    source.SetClip(std::move(clip));
    Frames(1);  // Start
    return source;
  }
};

// 119 frames are 1.98 s and 121 are 2.02 s, just either side of the end. 600 frames take a looping
// source round five times.
TEST_F(AudioSourceTest, StopsAtTheEndOfAClipUnlessItLoops) {
  struct Case {
    bool loop;
    int frames;
    bool playing;
  };
  // 2 s at 60 frames a second: 120 frames.
  for (const Case& c :
       {Case{false, 119, true}, Case{false, 121, false}, Case{true, 121, true}, Case{true, 600, true}}) {
    SCOPED_TRACE(testing::Message() << "loop " << c.loop << " frames " << c.frames);
    AudioSource& source = Source(Silence(2.0));
    source.loop = c.loop;
    source.Play();
    Frames(c.frames);
    EXPECT_EQ(source.isPlaying(), c.playing);
    // Holds for a stopped source as well as a looping one: the time never reaches the clip's
    // length.
    EXPECT_LT(source.time(), 2.0);
  }
}

// A fade-in brings the main clip in from silence over its seconds of
// unscaled time, from every Play, looping or not; without one it is heard at
// once. A one-shot at pitch 2 is over in half its length, at 0.5 in twice it.
TEST_F(AudioSourceTest, AFadeInBringsTheClipInAndAOneShotsPitchIsItsSpeed) {
  AudioSource& source = Source(Silence(1.0));
  source.loop = true;
  // Twice the clip's length, so the clip wraps during the fade. A fade tied to the position in the
  // clip would drop back to silence at the seam.
  source.fadeIn = 2.0f;
  source.Play();
  EXPECT_FLOAT_EQ(source.heardGain(), 0.0f);
  // One second of a two-second fade. The tolerance of 0.02 is a little over two frames, as each
  // frame adds 1/120.
  Frames(60);
  EXPECT_NEAR(source.heardGain(), 0.5f, 0.02f) << "half way";
  Frames(30);
  const float later = source.heardGain();
  EXPECT_GT(later, 0.5f);
  EXPECT_LT(later, 1.0f);
  // 121 frames since Play, one past the end of the fade.
  Frames(31);
  EXPECT_FLOAT_EQ(source.heardGain(), 1.0f) << "through the loop's seams";
  source.Play();
  EXPECT_FLOAT_EQ(source.heardGain(), 0.0f) << "every Play fades in again";
  // Takes effect without another Play or frame, because the heard gain follows the current
  // setting.
  source.fadeIn = 0.0f;
  EXPECT_FLOAT_EQ(source.heardGain(), 1.0f);

  struct Case {
    float pitch;
    int framesHeard;  // of a 1 s one-shot, at 60 frames a second
  };
  // Pitch is capped at 4, so asking for 9 leaves a one-second shot lasting 60 / 4 = 15 frames.
  for (const Case& c : {Case{1.0f, 60}, Case{2.0f, 30}, Case{0.5f, 120}, Case{9.0f, 15}}) {
    SCOPED_TRACE(c.pitch);
    // Without a main clip, isPlaying can only be true because of the one-shot.
    AudioSource& shot = Source(nullptr);
    shot.PlayOneShot(Silence(1.0), 1.0f, c.pitch);
    EXPECT_FLOAT_EQ(shot.oneShots().back().pitch, std::min(c.pitch, 4.0f));
    // Stops one frame short of the end, then steps to one frame past it. At pitch 2 that is frame
    // 29, still playing, and frame 31, over.
    Frames(c.framesHeard - 1);
    EXPECT_TRUE(shot.isPlaying());
    Frames(2);
    EXPECT_FALSE(shot.isPlaying());
  }
}

TEST_F(AudioSourceTest, LoopWrapsTimeAroundTheClip) {
  AudioSource& source = Source(Silence(1.0));
  source.loop = true;
  source.Play();
  // 1.5 s into a one-second clip, which wraps to 0.5.
  Frames(90);
  EXPECT_NEAR(source.time(), 0.5, 1e-3);
}

TEST_F(AudioSourceTest, PlayRestartsAndStopEndsEverything) {
  AudioSource& source = Source(Silence(2.0));
  source.Play();
  Frames(60);
  source.Play();
  // Exact equality is fine here, as no frame has run since the restart.
  EXPECT_EQ(source.time(), 0.0);
  // Long enough to be sounding still, so the zero count below can only come from Stop.
  source.PlayOneShot(Silence(5.0));
  source.Stop();
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(source.activeOneShots(), 0u);
  EXPECT_EQ(source.oneShots().size(), 1u) << "the record of one-shots survives Stop";
}

// A null one-shot is ignored and leaves no record, so three calls give two entries. A volume scale
// above 1 is recorded as given, unlike a source's own volume, which is clamped.
TEST_F(AudioSourceTest, OneShotsAreRecordedAndPlayOverTheMainClip) {
  AudioSource& source = Source(Silence(0.5));
  source.SetVolume(0.5f);
  source.Play();
  auto click = engine::SynthClips::Get("test-source-tick");
  source.PlayOneShot(click, 0.25f);
  source.PlayOneShot(Silence(1.0), 2.0f);
  source.PlayOneShot(nullptr);
  ASSERT_EQ(source.oneShots().size(), 2u);
  EXPECT_EQ(source.oneShots()[0].clip, click);
  EXPECT_FLOAT_EQ(source.oneShots()[0].volumeScale, 0.25f);
  EXPECT_FLOAT_EQ(source.oneShots()[1].volumeScale, 2.0f);
  Frames(45);  // past the main clip and the click, not the 1 s one-shot
  EXPECT_EQ(source.activeOneShots(), 1u);
  EXPECT_TRUE(source.isPlaying());
  // 65 frames in all, about 1.08 s, which is past the one-second shot too.
  Frames(20);
  EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, ListenerPauseHoldsPlayback) {
  AudioSource& source = Source(Silence(1.0));
  source.Play();
  source.PlayOneShot(Silence(1.0));
  Frames(30);
  engine::AudioListener::SetPause(true);
  // Two seconds, enough to finish both the clip and the one-shot if the pause did not hold them.
  Frames(120);
  EXPECT_NEAR(source.time(), 0.5, 1e-3);
  EXPECT_EQ(source.activeOneShots(), 1u);
  engine::AudioListener::SetPause(false);
  // With the 30 frames before the pause this makes 61, one past the end. The paused frames count
  // for nothing.
  Frames(31);
  EXPECT_FALSE(source.isPlaying());
}

// The clamped value is what the field itself holds after SetVolume, not just what is heard.
TEST_F(AudioSourceTest, VolumeIsClamped) {
  AudioSource& source = Source(Silence(1.0));
  for (auto [in, out] : {std::pair{-0.5f, 0.0f}, {0.3f, 0.3f}, {1.7f, 1.0f}}) {
    source.SetVolume(in);
    EXPECT_FLOAT_EQ(source.volume, out) << in;
  }
}

// A curve maps the volume asked for to the gain heard: straight lines between
// its points, flat beyond its ends, the volume itself without a curve.
TEST_F(AudioSourceTest, VolumeCurveMapsTheVolumeToTheGainHeard) {
  const std::vector<engine::Vector2> curve{{0.2f, 0.1f}, {0.6f, 0.3f}, {1.0f, 0.9f}};
  struct Case {
    float volume, gain, plain;
  };
  // Volume 0.4 lies half way from 0.2 to 0.6, so its gain is half way from 0.1 to 0.3, which is
  // 0.2. Likewise 0.8 gives 0.6. Not-a-number is treated as volume 0, with a curve or without.
  for (const Case& c : {Case{0.0f, 0.1f, 0.0f}, Case{0.2f, 0.1f, 0.2f}, Case{0.4f, 0.2f, 0.4f},
                        Case{0.6f, 0.3f, 0.6f}, Case{0.8f, 0.6f, 0.8f}, Case{1.0f, 0.9f, 1.0f},
                        Case{1.5f, 0.9f, 1.0f}, Case{-1.0f, 0.1f, 0.0f}, Case{NAN, 0.1f, 0.0f}}) {
    SCOPED_TRACE(c.volume);
    EXPECT_NEAR(AudioSource::CurveGain(curve, c.volume), c.gain, 1e-6);
    EXPECT_NEAR(AudioSource::CurveGain({}, c.volume), c.plain, 1e-6);
  }
  AudioSource& source = Source(Silence(1.0));
  source.volumeCurve = curve;
  source.SetVolume(0.8f);
  EXPECT_FLOAT_EQ(source.volume, 0.8f) << "the volume stays what was asked for";
  EXPECT_NEAR(source.gain(), 0.6f, 1e-6);
}

// A curve from scene data that is not one (volumes not rising, a gain
// outside [0, 1]) is dropped with a warning naming the object.
TEST_F(AudioSourceTest, BadVolumeCurveWarnsAndIsIgnored) {
  struct Case {
    const char* curve;
    bool valid;
  };
  // A single point is a valid curve. Two points at the same volume are not, since volumes must
  // strictly rise.
  for (const Case& c : {Case{"[[0, 0], [1, 1]]", true}, Case{"[[0.5, 0.2]]", true},
                        Case{"[[0, 0], [0.5, 0.2], [0.5, 0.4]]", false}, Case{"[[0.6, 0], [0.2, 1]]", false},
                        Case{"[[0, 0], [1, 1.5]]", false}, Case{"[[0, -0.1], [1, 1]]", false}}) {
    SCOPED_TRACE(c.curve);
    // Drops the warnings of earlier cases, which name the same object and would make a valid curve
    // look rejected.
    log_.lines.clear();
    engine_.scenes().LoadSceneFromText("Audio", std::string(R"({"objects": [{"name": "Hiss", "components": [
      {"type": "AudioSource", "volume": 0.5, "volumeCurve": )") +
                                                    c.curve + "}]}]}");
    Frames(1);
    auto* source = world().FindObjectOfType<AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->volumeCurve.empty(), !c.valid);
    EXPECT_EQ(log_.Contains(engine::LogLevel::Warning, "\"Hiss\": volumeCurve"), !c.valid);
    if (!c.valid) {
      // With the curve gone, the gain is the plain volume from the scene.
      EXPECT_FLOAT_EQ(source->gain(), 0.5f);
    }
  }
}

// A source follows its group's volume, after its curve; the other group's
// volume does not touch it. Group volumes are clamped, and a group named in
// scene data that does not exist is a load error naming the field.
TEST_F(AudioSourceTest, HeardGainIsTheCurvedGainTimesItsGroupsVolume) {
  // All three sources ask for 0.5. The curve on "Static" turns that into 0.2, while the other two
  // keep 0.5, so the curve and the group can be told apart in the results.
  engine_.scenes().LoadSceneFromText("Audio", R"({"objects": [
    {"name": "Steps", "components": [{"type": "AudioSource", "volume": 0.5}]},
    {"name": "Static", "components": [{"type": "AudioSource", "volume": 0.5,
      "volumeCurve": [[0, 0], [1, 0.4]]}]},
    {"name": "Wind", "components": [{"type": "AudioSource", "volume": 0.5, "group": "Ambience"}]}]})");
  Frames(1);
  const AudioSource& steps = *world().Find("Steps")->GetComponent<AudioSource>();
  const AudioSource& hiss = *world().Find("Static")->GetComponent<AudioSource>();
  const AudioSource& wind = *world().Find("Wind")->GetComponent<AudioSource>();
  ASSERT_EQ(steps.group, engine::AudioGroup::Effects) << "effects unless the scene says otherwise";
  ASSERT_EQ(wind.group, engine::AudioGroup::Ambience);
  struct Case {
    float effects, ambience;
    float steps, hiss, wind;  // heard gains
  };
  // Effects at 0.5 halve the curved 0.2 to 0.1, and ambience at 0.25 turns 0.5 into 0.125. Volumes
  // of 2 and -1 act as 1 and 0, and not-a-number silences its group.
  for (const Case& c : {Case{1.0f, 1.0f, 0.5f, 0.2f, 0.5f}, Case{0.5f, 1.0f, 0.25f, 0.1f, 0.5f},
                        Case{1.0f, 0.25f, 0.5f, 0.2f, 0.125f}, Case{0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
                        Case{2.0f, -1.0f, 0.5f, 0.2f, 0.0f}, Case{NAN, 0.5f, 0.0f, 0.0f, 0.25f}}) {
    SCOPED_TRACE(testing::Message() << "effects " << c.effects << ", ambience " << c.ambience);
    // Nothing plays and no frame runs between setting a group's volume and reading the gains, so
    // heardGain must reflect the new volume at once.
    engine::AudioListener::SetGroupVolume(engine::AudioGroup::Effects, c.effects);
    engine::AudioListener::SetGroupVolume(engine::AudioGroup::Ambience, c.ambience);
    EXPECT_FLOAT_EQ(steps.heardGain(), c.steps);
    EXPECT_FLOAT_EQ(hiss.heardGain(), c.hiss);
    EXPECT_FLOAT_EQ(wind.heardGain(), c.wind);
    EXPECT_FLOAT_EQ(hiss.gain(), 0.2f) << "the source's own gain ignores the group";
  }
  // An unknown group stops the load, whereas an unknown clip name only warns.
  EXPECT_THROW(engine_.scenes().LoadSceneFromText("Audio", R"({"objects": [{"name": "Owl", "components": [
    {"type": "AudioSource", "group": "Music"}]}]})"),
               engine::LoadError);
}

// A missing clip is not an error: Play returns normally and the source just does not start.
TEST_F(AudioSourceTest, PlayWithoutAClipWarnsAndStaysSilent) {
  AudioSource& source = Source(nullptr);
  source.Play();
  EXPECT_FALSE(source.isPlaying());
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning, "without a clip"));
}

// Play is never called, so playing after one frame comes from playOnAwake alone. The volume of 3
// in the scene must have been clamped to 1 by then.
TEST_F(AudioSourceTest, SceneNamesASynthClipAndPlaysOnAwake) {
  engine_.scenes().LoadSceneFromText("Audio", R"({"objects": [{"name": "Wind", "components": [
    {"type": "AudioSource", "clip": "test-source-noise", "volume": 3, "loop": true, "playOnAwake": true,
     "spatial": false}]}]})");
  auto* source = world().FindObjectOfType<AudioSource>();
  ASSERT_NE(source, nullptr);
  Frames(1);
  // Compares pointers: the source must share the instance that a lookup by name returns, not hold
  // a copy.
  EXPECT_EQ(source->clip(), engine::SynthClips::Get("test-source-noise"));
  EXPECT_FLOAT_EQ(source->volume, 1.0f);
  EXPECT_TRUE(source->loop);
  EXPECT_FALSE(source->spatial);
  EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioSourceTest, PositionFollowsTheObject) {
  auto& parent = world().CreateObject("Room");
  auto& speaker = world().CreateObject("Radio");
  speaker.transform().SetParent(&parent.transform());
  parent.transform().SetPosition({4, 0, 0});
  speaker.transform().SetLocalPosition({0, 1, 0});
  auto& source = speaker.AddComponent<AudioSource>();
  // The parent's (4, 0, 0) plus the local (0, 1, 0). No frame has run, so the position is up to
  // date as soon as the transforms are set.
  EXPECT_EQ(source.position(), engine::Vector3(4, 1, 0));
}

TEST_F(AudioSourceTest, UnknownClipNameWarns) {
  AudioSource& source = world().CreateObject("Speaker").AddComponent<AudioSource>();
  source.clipName = "thunder";
  // No frame has run, so asking for the clip is what looks up the name and logs the warning. This
  // line therefore has to come before the log is checked.
  EXPECT_EQ(source.clip(), nullptr);
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning, "thunder"));
}

}  // namespace
