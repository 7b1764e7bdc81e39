/*
 * Requests and ad events go in on an event bus, and the tests read what comes out: the verdicts
 * published on the same bus and the state of the engine's clock, audio listener and event systems.
 * The fixture ties these together by giving one bus to the pause object, a logger and a recording
 * subscriber. A pause is held as a set of sources, so the cases differ mainly in which sources
 * enter and leave, and in what order. Later tests add the time and audio wrappers and the engine's
 * own focus and pause signals to that bus.
 */
#include "zorva/pause/PauseTemplate.hpp"

#include <gtest/gtest.h>

#include "common/EngineFixture.hpp"
#include "engine/Audio.hpp"
#include "engine/Engine.hpp"
#include "engine/EventSystem.hpp"
#include "engine/Time.hpp"
#include "engine/World.hpp"
#include "zorva/audio/Audio.hpp"
#include "zorva/kernel/Logger.hpp"
#include "zorva/pause/PauseEvents.hpp"
#include "zorva/settings/RuntimeSettings.hpp"
#include "zorva/time/Time.hpp"

namespace {

using engine::LogLevel;
using zorva::AdsMasterEvent;
using zorva::EventSource;
using zorva::PauseMasterEvent;
using zorva::PauseSharedEvent;

// Keeps every verdict.
struct Verdicts : zorva::ISubscriber<PauseMasterEvent> {
  void OnEvent(PauseMasterEvent e) override {
    values.push_back(e.pauseValue);
    // Sampled inside the callback and not after Publish returns; only so can a test tell whether
    // the engine was changed before the verdict went out.
    engineScaleSeen.push_back(engine::Time::timeScale());
    last = e;
  }
  std::vector<bool> values;
  std::vector<float> engineScaleSeen;
  std::optional<PauseMasterEvent> last;
};

class PauseTemplateTest : public testing_support::EngineTest {
 protected:
  PauseTemplateTest() {
    pause->Initialize(bus);
    bus->Subscribe<PauseMasterEvent>(verdicts);
  }
  // Unsubscribes while both the bus and the recorder are alive: members are destroyed after this
  // body, and the recorder goes first because it is declared last.
  ~PauseTemplateTest() override { bus->Unsubscribe<PauseMasterEvent>(verdicts); }

  void Request(EventSource source, bool value) {
    bus->Publish(PauseSharedEvent::CreatePauseValue(source, value));
  }
  // All three must hold, so a false result shows only that one of them is not in its stopped
  // state. Tests of a resume therefore read the values one by one.
  bool EngineStopped() const {
    return engine::Time::timeScale() == 0.0f && engine::AudioListener::pause() &&
           engine::AudioListener::volume() == 0.0f;
  }

  // Must stay declared above the logger, whose initializer uses it; members are initialized in the
  // order of their declaration.
  std::shared_ptr<zorva::IEventAggregator> bus = std::make_shared<zorva::EventAggregator>();
  zorva::EngineLogger logger{bus, std::make_shared<zorva::RuntimeSettings>()};
  std::shared_ptr<zorva::DefaultPauseTemplate> pause = std::make_shared<zorva::DefaultPauseTemplate>();
  Verdicts verdicts;
};

TEST_F(PauseTemplateTest, TheGameRunsAgainOnlyWhenTheLastSourceLeaves) {
  Request(EventSource::ApplicationFocus, true);
  EXPECT_TRUE(EngineStopped());
  // A second source joins while focus is still lost, so the set holds two and giving back the
  // focus removes just one of them.
  bus->Publish(AdsMasterEvent::interstitialBegin);
  Request(EventSource::ApplicationFocus, false);  // focus back, the ad still shows
  EXPECT_TRUE(EngineStopped());
  bus->Publish(AdsMasterEvent::interstitialClose);
  EXPECT_FALSE(pause->IsPauseActive());
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  EXPECT_FALSE(engine::AudioListener::pause());
  EXPECT_EQ(verdicts.values, (std::vector<bool>{true, true, true, false}));
  // Subscribers see the engine already stopped or restored.
  EXPECT_EQ(verdicts.engineScaleSeen, (std::vector<float>{0, 0, 0, 1}));
}

TEST_F(PauseTemplateTest, ASourceCountsOnceAndEveryRequestIsAnnouncedAndLogged) {
  Request(EventSource::Countdown, true);
  // The repeated request leaves the set at one source, so the single false that follows empties
  // it. A plain counter would stand at 2 here and still be at 1 after that false.
  Request(EventSource::Countdown, true);
  Request(EventSource::Countdown, false);
  EXPECT_FALSE(pause->IsPauseActive());
  Request(EventSource::WebDocumentPause, false);  // never paused
  EXPECT_EQ(verdicts.values, (std::vector<bool>{true, true, false, false}));
  EXPECT_EQ(log_.Texts(LogLevel::Info),
            (std::vector<std::string>{
                "DefaultPauseTemplate: Pause True by Countdown, there are 1 sources.",
                "DefaultPauseTemplate: Pause True by Countdown, there are 1 sources.",
                "DefaultPauseTemplate: Pause False by Countdown, there are 0 sources.",
                "DefaultPauseTemplate: Pause False by WebDocumentPause, there are 0 sources."}));
}

// The rows form one sequence on one pause object: the expected flag is the state after the row,
// given the rows before it. The interstitialError row expects false because it ends the pause
// begun one row earlier, and interruptCountdown expects true because it leaves the rewarded pause
// in place.
TEST_F(PauseTemplateTest, OnlyAdBeginCloseAndErrorMoveTheSet) {
  struct Case {
    AdsMasterEvent event;
    bool paused;
  } cases[] = {
      {AdsMasterEvent::invokeInterstitial, false}, {AdsMasterEvent::InvokeCountdown(3, 2), false},
      {AdsMasterEvent::countdownBegin, false},     {AdsMasterEvent::interstitialBegin, true},
      {AdsMasterEvent::interstitialError, false},  {AdsMasterEvent::rewardedBegin, true},
      {AdsMasterEvent::interruptCountdown, true},  {AdsMasterEvent::rewardedClose, false},
      {AdsMasterEvent::invokeRewarded, false},
  };
  for (const Case& c : cases) {
    bus->Publish(c.event);
    EXPECT_EQ(pause->IsPauseActive(), c.paused)
        << static_cast<int>(c.event.eventSource) << "/" << static_cast<int>(c.event.eventType);
  }
  // The four are interstitialBegin, interstitialError, rewardedBegin and rewardedClose.
  EXPECT_EQ(verdicts.values.size(), 4u);  // ignored events publish no verdict
}

TEST_F(PauseTemplateTest, TimeAndAudioAskedForDuringAPauseApplyAtResume) {
  zorva::EngineTimeScale time(bus);
  zorva::EngineAudio audio(bus);
  time.SetScale(0.5f);
  EXPECT_EQ(engine::Time::timeScale(), 0.5f);  // running: at once

  Request(EventSource::ApplicationPause, true);
  // During the pause the wrapper only remembers the new value: Scale() already answers 0.25 while
  // the engine's clock stays at 0.
  time.SetScale(0.25f);
  audio.SetVolume(0.3f);
  audio.SetPause(true);
  EXPECT_EQ(time.Scale(), 0.25f);
  EXPECT_TRUE(EngineStopped());
  Request(EventSource::ApplicationPause, false);
  EXPECT_EQ(engine::Time::timeScale(), 0.25f);
  EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.3f);
  // The listener stays paused after the resume because the game itself asked for that during the
  // pause; the resume restores the last requested value, not simply false.
  EXPECT_TRUE(engine::AudioListener::pause());
  EXPECT_TRUE(log_.Contains(LogLevel::Info, "EngineTimeScale: Time scale set to 0.25."));
  EXPECT_TRUE(log_.Contains(LogLevel::Info, "EngineAudio: Audio volume set to 0.3."));
  EXPECT_TRUE(log_.Contains(LogLevel::Info, "EngineAudio: Audio pause set to True."));
}

// An advert silences everything through the master; the player's group
// volumes stay as they are under it, one asked for during the pause waits for
// the resume, and the master comes back as last asked for.
TEST_F(PauseTemplateTest, GroupVolumesOutlastAPauseAndOnesAskedForDuringItApplyAtResume) {
  using engine::AudioGroup;
  zorva::EngineAudio audio(bus);
  audio.SetVolume(0.64f);
  audio.SetGroupVolume(AudioGroup::Effects, 0.5f);
  audio.SetGroupVolume(AudioGroup::Ambience, 0.25f);
  EXPECT_EQ(engine::AudioListener::groupVolume(AudioGroup::Effects), 0.5f) << "running: at once";
  EXPECT_EQ(engine::AudioListener::groupVolume(AudioGroup::Ambience), 0.25f);

  bus->Publish(AdsMasterEvent::interstitialBegin);
  EXPECT_TRUE(EngineStopped());
  EXPECT_EQ(engine::AudioListener::groupVolume(AudioGroup::Effects), 0.5f);
  audio.SetGroupVolume(AudioGroup::Ambience, 0.81f);
  EXPECT_EQ(engine::AudioListener::groupVolume(AudioGroup::Ambience), 0.25f) << "waits for the resume";
  // The resume brings the two groups to different ends: Effects keeps the 0.5 it had all along,
  // while Ambience moves from 0.25 to the 0.81 requested under the advert.
  bus->Publish(AdsMasterEvent::interstitialClose);
  EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.64f);
  EXPECT_EQ(engine::AudioListener::groupVolume(AudioGroup::Effects), 0.5f);
  EXPECT_EQ(engine::AudioListener::groupVolume(AudioGroup::Ambience), 0.81f);
}

TEST_F(PauseTemplateTest, ResumeGivesBackTheScaleAskedOfTheSdkNotOneSetOnTheEngine) {
  // This bypasses EngineTimeScale, so the SDK has no request on record and resumes at 1. Restoring
  // the value found on the engine at the start of the pause would give 0 and leave the game
  // frozen.
  engine::Time::SetTimeScale(0.0f);  // the game wrote 0 straight to the engine
  Request(EventSource::Interstitial, true);
  Request(EventSource::Interstitial, false);
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(PauseTemplateTest, EventSystemsGetBackTheFlagTheyHadAndNewOnesAreLeftAlone) {
  auto& on = world().CreateObject("on").AddComponent<engine::EventSystem>();
  auto& off = world().CreateObject("off").AddComponent<engine::EventSystem>();
  off.SetEnabled(false);
  auto& hidden = world().CreateObject("hidden").AddComponent<engine::EventSystem>();
  // The component's own flag stays on while its object is inactive, so the pause must reach event
  // systems on inactive objects as well.
  hidden.gameObject().SetActive(false);
  Request(EventSource::ExternalPause, true);
  EXPECT_FALSE(on.enabled());
  EXPECT_FALSE(hidden.enabled());
  // Created and switched off during the pause, so the pause holds no earlier flag for it. A resume
  // that enabled every event system would wrongly turn this one on, and "off" with it.
  auto& born = world().CreateObject("born").AddComponent<engine::EventSystem>();
  born.SetEnabled(false);
  Request(EventSource::ExternalPause, false);
  EXPECT_TRUE(on.enabled());
  EXPECT_FALSE(off.enabled());
  EXPECT_TRUE(hidden.enabled());
  EXPECT_FALSE(born.enabled());
}

TEST_F(PauseTemplateTest, TheAnnouncedSetIsTheLiveOne) {
  Request(EventSource::Preroll, true);
  ASSERT_TRUE(verdicts.last);
  // Copies the pointer, not the set, so the later request shows through it and the size becomes 2.
  // A subscriber that needs the sources as they were at the event must copy the set itself.
  auto kept = verdicts.last->pauseSources;
  Request(EventSource::ScoreTable, true);
  EXPECT_EQ(kept->size(), 2u);
  EXPECT_EQ(kept.get(), &pause->PauseSources());
}

TEST_F(PauseTemplateTest, FocusAndBackgroundChangesBecomePauseRequests) {
  auto dispatcher = std::make_shared<zorva::EventDispatcher>();
  {
    zorva::EnginePauseEvents events(bus, dispatcher);
    Frames(1);  // the proxy hears focus and pause once it has started
    engine_.SetFocus(false);
    engine_.SetPaused(true);
    // Focus and background count as two separate sources, which is why regaining focus alone does
    // not end the pause.
    EXPECT_EQ(pause->PauseSources().size(), 2u);
    engine_.SetFocus(true);
    EXPECT_TRUE(pause->IsPauseActive());
    engine_.SetPaused(false);
    EXPECT_FALSE(pause->IsPauseActive());
  }
  EXPECT_TRUE(dispatcher->OnApplicationFocus().empty());  // removed when torn down
  EXPECT_TRUE(dispatcher->OnApplicationPause().empty());
  // The decoy is given neither bus nor dispatcher, and with the real event object gone a loss of
  // focus no longer reaches the pause.
  zorva::DecoyPauseEvents decoy;
  engine_.SetFocus(false);
  EXPECT_FALSE(pause->IsPauseActive());
}

}  // namespace
