// Ad requests that replace one another at every stage (an interstitial, a
// countdown, a rewarded video, each on its way, on screen, or for a countdown
// still counting), over the whole ad path: the adapter on the scripted
// mediation plugin, the overlay with its countdown, and the pause template.
// Whatever replaced what:
//   - every countdown whose beforePause ran gets exactly one afterPause, and
//     one whose beforePause did not run gets none;
//   - while the plugin has an ad on screen the pause template holds a source
//     and the time scale is 0;
//   - the plugin is asked for no ad that nobody waits for;
//   - each request ends at most once, and as the table says;
//   - at the end nothing holds a pause and the game runs.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "common/EngineFixture.hpp"
#include "engine/AdMediation.hpp"
#include "engine/Audio.hpp"
#include "engine/Engine.hpp"
#include "engine/Time.hpp"
#include "sdk/ads/AdsTestSupport.hpp"
#include "sdk/overlay/OverlayTestSupport.hpp"
#include "zorva/ads/AppodealAds.hpp"
#include "zorva/ads/RewardsTemplate.hpp"
#include "zorva/overlay/CountdownInterstitial.hpp"
#include "zorva/overlay/OverlayMinimal.hpp"
#include "zorva/pause/PauseTemplate.hpp"
#include "zorva/settings/RuntimeSettings.hpp"

namespace {

using engine::AdType;
using engine::ScriptedAdMediation;

// What one request has done to its caller so far.
struct Tally {
  int closes = 0, beforePauses = 0, afterPauses = 0, rewards = 0;
  friend bool operator==(const Tally&, const Tally&) = default;
  friend std::ostream& operator<<(std::ostream& os, const Tally& t) {
    return os << "{close " << t.closes << ", before " << t.beforePauses << ", after " << t.afterPauses
              << ", reward " << t.rewards << "}";
  }
};

class RequestReplacementTest : public testing_support::EngineTest {
 protected:
  RequestReplacementTest() {
    engine_.SetAdMediation(plugin);
    plugin->SetLoaded(AdType::All, true);
    rewards->Initialize(bus);
    pause->Initialize(bus);
    ads = std::make_unique<zorva::AppodealAds>(bus, dispatcher, rewards, settings);
    overlay =
        std::make_unique<zorva::OverlayMinimal>(bus, dispatcher, overlay_test::MakeRuntimeAssets(), settings);
    Frames(1);  // the pre-roll watch finds nothing
  }

  // Runs one step of a script:
  //   I, C, R   the game asks for an interstitial, a countdown of 2 + 1
  //             seconds, a rewarded video
  //   I+ I- I!  the plugin reports the interstitial shown, closed, failed
  //   R+ R$ R-  the plugin reports the video shown, finished, closed
  //   2.5s      time passes, frame by frame
  void Run(const std::string& step) {
    SCOPED_TRACE(step);
    ScriptedAdMediation& p = *plugin;
    if (step == "I" || step == "C" || step == "R") {
      const std::size_t i = tallies.size();
      tallies.emplace_back();
      auto close = [this, i] { ++tallies[i].closes; };
      if (step == "I") ads->InvokeInterstitial(close);
      if (step == "R") ads->InvokeRewarded([this, i] { ++tallies[i].rewards; }, {}, close, "coins");
      if (step == "C")
        ads->InvokeCountdown(
            2, 1, close, [this, i] { ++tallies[i].beforePauses; },
            [this, i] {
              ++tallies[i].afterPauses;
              // The documented pairing: the game froze itself in beforePause.
              EXPECT_EQ(tallies[i].beforePauses, 1) << "an afterPause without its beforePause";
            });
    } else if (step == "I+") {
      interstitialOnScreen = true;
      p.onInterstitialShown.Raise();
    } else if (step == "I-") {
      p.onInterstitialClosed.Raise();
      interstitialOnScreen = false;
    } else if (step == "I!") {
      p.onInterstitialShowFailed.Raise();
      interstitialOnScreen = false;
    } else if (step == "R+") {
      rewardedOnScreen = true;
      p.onRewardedVideoShown.Raise();
    } else if (step == "R$") {
      p.onRewardedVideoFinished.Raise(1.0, "coins");
    } else if (step == "R-") {
      p.onRewardedVideoClosed.Raise(true);
      rewardedOnScreen = false;
    } else {
      const int frames = static_cast<int>(std::stod(step) * 60.0 + 0.5);
      ASSERT_GT(frames, 0) << "not a step";
      for (int f = 0; f < frames; ++f) {
        Frames(1);
        Check();
      }
    }
    Check();
  }

  // What must hold after every step and every frame.
  void Check() {
    if (interstitialOnScreen || rewardedOnScreen) {
      EXPECT_FALSE(pause->PauseSources().empty()) << "an ad on screen over a running game";
      EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    }
    for (const Tally& t : tallies) {
      EXPECT_LE(t.closes, 1);
      EXPECT_LE(t.rewards, 1);
      EXPECT_LE(t.beforePauses, 1);
      EXPECT_LE(t.afterPauses, t.beforePauses);
    }
  }

  std::shared_ptr<ScriptedAdMediation> plugin = std::make_shared<ScriptedAdMediation>();
  std::shared_ptr<zorva::IEventAggregator> bus = std::make_shared<zorva::EventAggregator>();
  std::shared_ptr<zorva::EventDispatcher> dispatcher = std::make_shared<zorva::EventDispatcher>();
  std::shared_ptr<zorva::DefaultRewardsTemplate> rewards = std::make_shared<zorva::DefaultRewardsTemplate>();
  std::shared_ptr<zorva::RuntimeSettings> settings = std::make_shared<zorva::RuntimeSettings>();
  std::shared_ptr<zorva::DefaultPauseTemplate> pause = std::make_shared<zorva::DefaultPauseTemplate>();
  ads_test::LogLines log{bus, ""};
  std::unique_ptr<zorva::AppodealAds> ads;
  std::unique_ptr<zorva::OverlayMinimal> overlay;
  std::vector<Tally> tallies;
  bool interstitialOnScreen = false, rewardedOnScreen = false;
};

TEST_F(RequestReplacementTest, EveryPauseIsPairedAndEveryAdOnScreenPausesWhateverReplacedWhat) {
  // The countdown (C) warns for 2 seconds, holds its pause for 1, then asks
  // for its ad: at 1s it is warning, at 2.5s pausing, at 3.1s its ad is on
  // its way. `shows` counts the ads asked of the plugin; `requests` the
  // endings of each request, in the order they were made.
  struct Case {
    const char* name;
    const char* script;
    std::size_t shows;
    std::vector<Tally> requests;
  } cases[] = {
      // A counting countdown ends where it is interrupted, without its ad:
      // its count stops, its pause goes, and its caller is released.
      {"warning countdown, then interstitial", "C 1s I I+ I- 4s", 1, {{1, 0, 0, 0}, {1, 0, 0, 0}}},
      {"pausing countdown, then interstitial", "C 2.5s I I+ I- 4s", 1, {{1, 1, 1, 0}, {1, 0, 0, 0}}},
      {"pausing countdown, then interstitial that fails", "C 2.5s I I! 4s", 1, {{1, 1, 1, 0}, {1, 0, 0, 0}}},
      {"warning countdown, then rewarded", "C 1s R R+ R$ R- 4s", 1, {{1, 0, 0, 0}, {1, 0, 0, 1}}},
      {"pausing countdown, then rewarded", "C 2.5s R R+ R$ R- 4s", 1, {{1, 1, 1, 0}, {1, 0, 0, 1}}},
      {"pausing countdown, then rewarded, then interstitial",
       "C 2.5s R I R+ R$ R- I+ I- 1s",
       2,
       {{1, 1, 1, 0}, {1, 0, 0, 1}, {1, 0, 0, 0}}},
      {"warning countdown, then countdown", "C 1s C 2.5s I+ I- 1s", 1, {{1, 1, 1, 0}, {0, 0, 0, 0}}},
      {"pausing countdown, then countdown", "C 2.5s C 1s I+ I- 1s", 1, {{1, 1, 1, 0}, {0, 0, 0, 0}}},
      // A countdown whose ad was asked for ends with that ad; an interstitial
      // request takes the ad over while it is on its way.
      {"countdown's ad on its way, then interstitial", "C 3.1s I I+ I- 1s", 1, {{0, 1, 1, 0}, {1, 0, 0, 0}}},
      {"countdown's ad on screen, then interstitial", "C 3.1s I+ I I- 1s", 1, {{1, 1, 1, 0}, {0, 0, 0, 0}}},
      {"countdown's ad on its way, then rewarded",
       "C 3.1s R I+ I- R+ R$ R- 1s",
       2,
       {{1, 1, 1, 0}, {1, 0, 0, 1}}},
      {"countdown's ad on screen, then rewarded",
       "C 3.1s I+ R I- R+ R$ R- 1s",
       2,
       {{1, 1, 1, 0}, {1, 0, 0, 1}}},
      {"countdown's ad on its way, then countdown", "C 3.1s C I+ I- 4s", 1, {{1, 1, 1, 0}, {0, 0, 0, 0}}},
      // A countdown that finds an interstitial on its way has nothing to
      // count down to: it takes that ad over at once.
      {"interstitial on its way, then countdown", "I C I+ I- 1s", 1, {{0, 0, 0, 0}, {1, 1, 1, 0}}},
      {"interstitial on its way, then countdown, then interstitial",
       "I C I I+ I- 1s",
       1,
       {{0, 0, 0, 0}, {0, 1, 1, 0}, {1, 0, 0, 0}}},
      {"interstitial on its way, then countdown that fails", "I C I! 1s", 1, {{0, 0, 0, 0}, {1, 1, 1, 0}}},
      {"interstitial on screen, then countdown", "I I+ C I- 4s", 1, {{1, 0, 0, 0}, {0, 0, 0, 0}}},
      {"rewarded on its way, then countdown", "R C R+ R$ R- 4s", 1, {{1, 0, 0, 1}, {0, 0, 0, 0}}},
      {"rewarded on screen, then countdown", "R R+ C R$ R- 4s", 1, {{1, 0, 0, 1}, {0, 0, 0, 0}}},
      // Requests of one kind take over a show on its way; of two kinds, each
      // plays its own.
      {"interstitial on its way, then interstitial", "I I I+ I- 1s", 1, {{0, 0, 0, 0}, {1, 0, 0, 0}}},
      {"interstitial on screen, then interstitial", "I I+ I I- 1s", 1, {{1, 0, 0, 0}, {0, 0, 0, 0}}},
      {"rewarded on its way, then rewarded", "R R R+ R$ R- 1s", 1, {{0, 0, 0, 0}, {1, 0, 0, 1}}},
      {"interstitial on its way, then rewarded", "I R I+ I- R+ R$ R- 1s", 2, {{1, 0, 0, 0}, {1, 0, 0, 1}}},
      {"interstitial on screen, then rewarded", "I I+ R I- R+ R$ R- 1s", 2, {{1, 0, 0, 0}, {1, 0, 0, 1}}},
      {"rewarded on its way, then interstitial", "R I R+ R$ R- I+ I- 1s", 2, {{1, 0, 0, 1}, {1, 0, 0, 0}}},
      {"rewarded on screen, then interstitial", "R R+ I I+ I- R$ R- 1s", 2, {{1, 0, 0, 1}, {1, 0, 0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << ": " << c.script);
    // A fresh adapter, overlay and pause template: no spacing, nothing held.
    overlay.reset();
    ads.reset();
    pause = std::make_shared<zorva::DefaultPauseTemplate>();
    pause->Initialize(bus);
    ads = std::make_unique<zorva::AppodealAds>(bus, dispatcher, rewards, settings);
    overlay =
        std::make_unique<zorva::OverlayMinimal>(bus, dispatcher, overlay_test::MakeRuntimeAssets(), settings);
    Frames(1);
    plugin->showCalls.clear();
    tallies.clear();
    log.events.clear();
    interstitialOnScreen = rewardedOnScreen = false;

    std::istringstream steps(c.script);
    for (std::string step; steps >> step;) Run(step);

    EXPECT_EQ(plugin->showCalls.size(), c.shows) << "an ad asked for that nobody waits for";
    EXPECT_EQ(tallies, c.requests);
    EXPECT_TRUE(pause->PauseSources().empty());
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_FALSE(engine::AudioListener::pause());
    EXPECT_FALSE(ads->IsCountdownVisible());
    EXPECT_FALSE(overlay->Container().Resolve<zorva::CountdownInterstitial>()->Visible);
    for (const std::string& w : log.Warnings()) EXPECT_EQ(w.find(" ignored: "), std::string::npos) << w;
  }
}

// Two inputs fuzz_ads found, once the pairing was checked.
TEST_F(RequestReplacementTest, ACountdownAskedForBeforeTheLastOnesAfterPauseAnswerClosesItsPair) {
  // Nothing loaded: each countdown's ad fails inside the request, and the
  // overlay's after-pause answer would come on the next frame; the second
  // countdown comes first, and drops that answer.
  plugin->SetLoaded(AdType::Interstitial, false);
  const auto countdown = [this] {
    const std::size_t i = tallies.size();
    tallies.emplace_back();
    ads->InvokeCountdown(
        0, 0, [this, i] { ++tallies[i].closes; }, [this, i] { ++tallies[i].beforePauses; },
        [this, i] { ++tallies[i].afterPauses; });
  };
  countdown();
  Run("I");
  countdown();
  Run("0.1s");
  EXPECT_EQ(tallies, (std::vector<Tally>{{1, 1, 1, 0}, {1, 0, 0, 0}, {1, 1, 1, 0}}));
  EXPECT_TRUE(pause->PauseSources().empty());
}

TEST_F(RequestReplacementTest, InTheEditorACountdownWaitsForThePopupOnScreen) {
  // Nothing reads visible in the editor, yet the interstitial's popup is up:
  // a countdown then would replace a request whose ad is on screen.
  overlay.reset();
  ads.reset();
  engine_.application().isEditor = true;
  ads = std::make_unique<zorva::AppodealAds>(bus, dispatcher, rewards, settings);
  overlay =
      std::make_unique<zorva::OverlayMinimal>(bus, dispatcher, overlay_test::MakeRuntimeAssets(), settings);
  Frames(1);
  Run("I");
  EXPECT_FALSE(pause->PauseSources().empty());
  Run("C");
  EXPECT_EQ(log.Warnings(), std::vector<std::string>{"Ad is already visible."});
  bus->Publish(zorva::AdsPlatformEvent::interstitialClose);  // the popup's Close button
  Run("4s");
  EXPECT_EQ(tallies, (std::vector<Tally>{{1, 0, 0, 0}, {0, 0, 0, 0}}));
  EXPECT_TRUE(pause->PauseSources().empty());
  engine_.application().isEditor = false;
}

}  // namespace
