/*
 * Drives an ads wrapper through a fake provider and a real event bus, and checks what it
 * announces, logs, calls back and remembers. A request travels in one call: the wrapper publishes
 * its invoke event, the overlay helper answers with a loading step from inside that publish, and
 * the wrapper then calls the provider's show operation. The test then publishes the platform's
 * outcome by hand and looks at the callbacks and close times. Time is a value the test moves, and
 * the pre-roll watch looks only when a test runs frames, so the other tests see none of its log
 * lines. Table cases build a new wrapper first and clear the records just before the step they
 * measure.
 */
#include "zorva/ads/AdsWrapper.hpp"

#include <gtest/gtest.h>

#include <chrono>

#include "common/EngineFixture.hpp"
#include "engine/Engine.hpp"
#include "engine/Time.hpp"
#include "sdk/ads/AdsTestSupport.hpp"
#include "zorva/ads/RewardsTemplate.hpp"
#include "zorva/pause/PauseTemplate.hpp"
#include "zorva/settings/RuntimeSettings.hpp"

namespace {

using ads_test::LogLines;
using ads_test::OverlayAnswers;
using ads_test::Recorder;
using zorva::AdsMasterEvent;
using zorva::AdsPlatformEvent;
using zorva::DateTime;
using zorva::EventSource;
using zorva::OverlayMasterEvent;
using zorva::PauseSharedEvent;
using Strings = std::vector<std::string>;

// A provider whose platform the test plays: its visibility flags are set by
// hand, its show operations only count, and its clock moves when told.
class TestAds : public zorva::AdsWrapper {
 public:
  using AdsWrapper::AdsWrapper;

  // The cast to the clock's own ticks cuts off any fraction of a tick. A step such as 60.001 s
  // stays above sixty as long as the clock ticks in milliseconds or finer.
  void Advance(double seconds) {
    now.instant +=
        std::chrono::duration_cast<DateTime::Clock::duration>(std::chrono::duration<double>(seconds));
  }

  // The wrapper reads these through the overrides below whenever it asks its provider. Showing an
  // ad only raises a counter and leaves the flag down, so a test that wants an "already visible"
  // refusal has to set the flag itself.
  bool adblock = false, bannerVisible = false, interstitialVisible = false, rewardedVisible = false;
  int bannerShows = 0, bannerHides = 0, interstitialShows = 0, rewardedShows = 0;
  // Read from the real clock once, then still until Advance moves it. That is why tests can
  // compare a recorded close time with this value for exact equality.
  DateTime now = DateTime::Now();

 protected:
  bool IsAdblockDetectedExtern() const override { return adblock; }
  bool IsBannerVisibleExtern() const override { return bannerVisible; }
  void InvokeBannerExtern() override { ++bannerShows; }
  void DisableBannerExtern() override { ++bannerHides; }
  bool IsInterstitialVisibleExtern() const override { return interstitialVisible; }
  void InvokeInterstitialExtern() override { ++interstitialShows; }
  bool IsRewardedVisibleExtern() const override { return rewardedVisible; }
  void InvokeRewardedExtern() override { ++rewardedShows; }
  DateTime Now() const override { return now; }
};

// Pays "coins" by counting them.
class CoinsTemplate : public zorva::BaseRewardsTemplate {
 public:
  // The action holds a pointer to this object, so a copy of the template would count its coins in
  // the original. The fixture keeps one instance behind a shared pointer and hands that pointer to
  // the wrappers.
  CoinsTemplate() {
    actions["coins"] = [this] { ++coins; };
  }
  const zorva::RewardActions& Actions() const override { return actions; }
  int coins = 0;

 private:
  zorva::RewardActions actions;
};

// Public, so that the cases of a table can reach it.
class AdsWrapperTest : public testing_support::EngineTest {
 public:
  // The rewards template gets the bus before the first wrapper is built on both. The recorders and
  // the overlay are members, so they are already subscribed when this body runs.
  AdsWrapperTest() {
    rewards->Initialize(bus);
    Renew();
  }

  // A wrapper with no history; the previous one goes first.
  void Renew() {
    // Without this reset the assignment would build the new wrapper while the old one was still
    // subscribed, and the two would share the bus for a moment.
    ads.reset();
    ads = std::make_unique<TestAds>(bus, dispatcher, rewards, settings);
  }
  // Empties only the two event records. The provider's counters start again with Renew, while the
  // overlay's countdown count and the template's coins carry on through a test.
  void ClearRecords() {
    log.events.clear();
    announced.events.clear();
  }
  void Platform(const AdsPlatformEvent& e) { bus->Publish(e); }
  // An interstitial that played and closed now: the spacing starts.
  void CloseAnInterstitial() {
    // The request has to be accepted for this to work, so call it on a wrapper that is outside any
    // spacing. The show counter goes back to zero so that callers can count from there.
    ads->InvokeInterstitial({});
    Platform(AdsPlatformEvent::interstitialClose);
    ads->interstitialShows = 0;
  }

  // Declared first because the recorders, the overlay and the wrapper all take it. Members are
  // destroyed in reverse order, so the wrapper goes first, while the bus and its other subscribers
  // still exist.
  std::shared_ptr<zorva::IEventAggregator> bus = std::make_shared<zorva::EventAggregator>();
  std::shared_ptr<zorva::EventDispatcher> dispatcher = std::make_shared<zorva::EventDispatcher>();
  std::shared_ptr<CoinsTemplate> rewards = std::make_shared<CoinsTemplate>();
  std::shared_ptr<zorva::RuntimeSettings> settings = std::make_shared<zorva::RuntimeSettings>();
  // The source name filters only what Of and the level methods return. The events list itself
  // holds the log lines of all sources, which matters where a test checks that it is empty or
  // counts it.
  LogLines log{bus, "TestAds"};
  Recorder<AdsMasterEvent> announced{bus};
  // Supplies the loading step the wrapper waits for. Without it a request would be announced and
  // the provider's show counter would stay at zero.
  OverlayAnswers overlay{bus};
  std::unique_ptr<TestAds> ads;
};

// ---------------------------------------------------------------------------
// Interstitial spacing and refusals

TEST_F(AdsWrapperTest, InterstitialsAreSpacedMoreThanSixtySecondsApart) {
  struct Case {
    const char* name;
    std::optional<double> sinceClose;  // none: nothing has closed yet
    bool plays;
  } cases[] = {
      {"fresh start", std::nullopt, true},
      {"30 s after a close", 30.0, false},
      {"exactly 60.0 s after", 60.0, false},
      {"just over 60 s after", 60.001, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Renew();
    if (c.sinceClose) {
      CloseAnInterstitial();
      // The close was recorded at the clock's current value, so this step is the whole distance
      // from it. At exactly 60.0 s the request is still refused, and at 60.001 s it plays: the
      // limit itself belongs to the waiting time.
      ads->Advance(*c.sinceClose);
    }
    ClearRecords();
    int closes = 0;
    EXPECT_EQ(ads->IsInterstitialReady(), c.plays);
    ads->InvokeInterstitial([&] { ++closes; });
    if (c.plays) {
      EXPECT_EQ(announced.events, std::vector<AdsMasterEvent>{AdsMasterEvent::invokeInterstitial});
      EXPECT_EQ(ads->interstitialShows, 1);  // inside the request: the overlay answered at once
      EXPECT_EQ(closes, 0);
      EXPECT_TRUE(log.Warnings().empty());
    } else {
      EXPECT_TRUE(announced.events.empty());
      EXPECT_EQ(ads->interstitialShows, 0);
      // A request refused for the spacing runs its close callback at once, so a caller that waits
      // for the ad to end can go on. A request refused because an ad is visible runs nothing.
      EXPECT_EQ(closes, 1);
      EXPECT_EQ(log.Warnings(), Strings{"Interstitial is not ready."});
    }
  }
}

// Of the three callbacks only close runs. The before and after steps belong to a countdown that
// started, and this one is turned away before anything is announced to the overlay.
TEST_F(AdsWrapperTest, ACountdownWithinTheSpacingIsRefusedAndReleasesItsCaller) {
  CloseAnInterstitial();
  ads->Advance(30.0);
  ClearRecords();
  Strings ran;
  ads->InvokeCountdown(
      3, 2, [&] { ran.push_back("close"); }, [&] { ran.push_back("before"); },
      [&] { ran.push_back("after"); });
  EXPECT_EQ(ran, Strings{"close"});
  EXPECT_EQ(log.Warnings(), Strings{"Interstitial is not ready."});
  EXPECT_TRUE(announced.events.empty());
  EXPECT_FALSE(ads->IsCountdownVisible());
  EXPECT_EQ(overlay.countdownsStarted, 0);
}

// Each row stores one request, brings about a refusal, then ends the stored request. A refusal
// that overwrote the stored callback would show up as the wrong counter moving at the end.
TEST_F(AdsWrapperTest, ARefusedRequestLeavesTheStoredCallbacksAlone) {
  struct Case {
    const char* name;
    std::function<void(TestAds&, std::function<void()>)> accepted;  // the request that is stored
    std::function<void(AdsWrapperTest&)> prepare;                   // what makes the next one refused
    std::function<void(TestAds&, std::function<void()>)> refused;
    const char* warning;
    int refusedRuns;  // how often the refused request's own callback runs
    AdsPlatformEvent ending;
    int endingRuns;  // 0 where the stored request has already ended (its close started the spacing)
  } cases[] = {
      {"interstitial while one shows", [](TestAds& a, auto cb) { a.InvokeInterstitial(cb); },
       [](AdsWrapperTest& t) { t.ads->interstitialVisible = true; },
       [](TestAds& a, auto cb) { a.InvokeInterstitial(cb); }, "Interstitial is already visible.", 0,
       AdsPlatformEvent::interstitialError, 1},
      {"interstitial within the spacing", [](TestAds& a, auto cb) { a.InvokeInterstitial(cb); },
       [](AdsWrapperTest& t) {
         t.Platform(AdsPlatformEvent::interstitialClose);
         t.ads->Advance(30.0);
       },
       [](TestAds& a, auto cb) { a.InvokeInterstitial(cb); }, "Interstitial is not ready.", 1,
       AdsPlatformEvent::interstitialError, 0},
      {"countdown within the spacing", [](TestAds& a, auto cb) { a.InvokeInterstitial(cb); },
       [](AdsWrapperTest& t) {
         t.Platform(AdsPlatformEvent::interstitialClose);
         t.ads->Advance(59.0);
       },
       [](TestAds& a, auto cb) { a.InvokeCountdown(1, 1, cb, {}, {}); }, "Interstitial is not ready.", 1,
       AdsPlatformEvent::interstitialError, 0},
      {"rewarded while one shows", [](TestAds& a, auto cb) { a.InvokeRewarded({}, {}, cb, "first"); },
       [](AdsWrapperTest& t) { t.ads->rewardedVisible = true; },
       [](TestAds& a, auto cb) { a.InvokeRewarded(cb, {}, cb, "second"); }, "Rewarded is already visible.", 0,
       AdsPlatformEvent::rewardedClose, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Renew();
    int stored = 0, refused = 0;
    c.accepted(*ads, [&] { ++stored; });
    c.prepare(*this);
    // Taken after the preparation because that may already have ended the stored request. In the
    // two spacing rows the close has made it 1 and the later error adds nothing, so a callback
    // runs once; in the two visible rows it is 0 and the ending makes it 1.
    const int storedBefore = stored;
    ClearRecords();
    // The rewarded row passes the same callback as success and as close, so a count of zero shows
    // that neither of them ran.
    c.refused(*ads, [&] { ++refused; });
    EXPECT_EQ(log.Warnings(), Strings{c.warning});
    EXPECT_TRUE(announced.events.empty());
    EXPECT_EQ(refused, c.refusedRuns);
    Platform(c.ending);  // the stored request's outcome still reaches its own caller
    EXPECT_EQ(stored, storedBefore + c.endingRuns);
    EXPECT_EQ(refused, c.refusedRuns);
  }
}

// Only a close starts the sixty seconds. After an error the caller is released in the same way,
// but the next request can follow without moving the clock.
TEST_F(AdsWrapperTest, AnInterstitialCloseRecordsItsTimeAndAnErrorDoesNot) {
  int closes = 0;
  ads->InvokeInterstitial([&] { ++closes; });
  Platform(AdsPlatformEvent::interstitialBegin);
  Platform(AdsPlatformEvent::interstitialError);
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(ads->GetLastInterstitialClose().has_value());
  EXPECT_TRUE(ads->IsInterstitialReady());  // may be asked for again at once

  // No begin is published for this second request. The close alone is enough to run the callback
  // and record the time.
  ads->InvokeInterstitial([&] { ++closes; });
  Platform(AdsPlatformEvent::interstitialClose);
  EXPECT_EQ(closes, 2);
  // An optional compared with a plain value is unequal when it is empty, so this also checks that
  // a time was recorded at all.
  EXPECT_EQ(ads->GetLastInterstitialClose(), ads->now);
  EXPECT_EQ(announced.events, (std::vector<AdsMasterEvent>{
                                  AdsMasterEvent::invokeInterstitial, AdsMasterEvent::interstitialBegin,
                                  AdsMasterEvent::interstitialError, AdsMasterEvent::invokeInterstitial,
                                  AdsMasterEvent::interstitialClose}));
  EXPECT_EQ(log.Messages(), (Strings{"InvokeInterstitial (base) called.", "Playing interstitial.",
                                     "Platform interstitial begin.", "Platform interstitial error.",
                                     "InvokeInterstitial (base) called.", "Playing interstitial.",
                                     "Platform interstitial close."}));
}

TEST_F(AdsWrapperTest, TheIgnoreOnceFormLogsItsFlagThenEveryLineOfThePlainForm) {
  for (bool ignoreOnce : {false, true}) {
    Renew();
    ClearRecords();
    ads->InvokeInterstitial(ignoreOnce, {});
    EXPECT_EQ(log.Messages(), (Strings{std::string("InvokeInterstitial (ignore once ") +
                                           (ignoreOnce ? "True" : "False") + ") called.",
                                       "InvokeInterstitial (base) called.", "Playing interstitial."}));
    // Both values of the flag play the ad on a new wrapper; what differs between them here is the
    // first log line.
    EXPECT_EQ(ads->interstitialShows, 1);
  }
}

TEST_F(AdsWrapperTest, AnAdBlockerOnlyAddsAWarning) {
  struct Case {
    bool editor, settingsFlag, providerFlag, detected;
  } cases[] = {
      {false, false, true, true},
      {false, true, false, false},  // the settings speak only inside the editor
      {true, true, false, true},
      {true, false, true, false},  // inside the editor the provider is never asked
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "editor " << c.editor << ", settings " << c.settingsFlag);
    // The editor switch and the settings are in place before the wrapper is built. The provider's
    // flag can only be set afterwards, since it lives in the new wrapper.
    engine_.application().isEditor = c.editor;
    settings->EditorAdblockDetected = c.settingsFlag;
    Renew();
    ads->adblock = c.providerFlag;
    ClearRecords();
    EXPECT_EQ(ads->IsAdblockDetected(), c.detected);
    ads->InvokeInterstitial({});
    // With four arguments the tag comes last, after the success, not-ready and close callbacks.
    // The form with the tag first is a different one, which takes its reward from the template.
    ads->InvokeRewarded({}, {}, {}, "coins");
    // One warning for each of the two requests above, in the cases where a blocker is detected.
    const Strings warnings = c.detected ? Strings{"Adblock detected.", "Adblock detected."} : Strings{};
    EXPECT_EQ(log.Warnings(), warnings);
    EXPECT_EQ(announced.events.front(), AdsMasterEvent::invokeInterstitial);  // the requests went on
  }
}

// ---------------------------------------------------------------------------
// Pre-roll

TEST_F(AdsWrapperTest, AVisiblePrerollHoldsThePauseAndItsEndCountsAsAnInterstitialClose) {
  // The real pause template listens on the same bus, so the test sees the effect of the wrapper's
  // pause events on the pause sources and the time scale as well as the events themselves.
  zorva::DefaultPauseTemplate pause;
  pause.Initialize(bus);
  Recorder<PauseSharedEvent> pauses{bus};
  ads->interstitialVisible = true;
  EXPECT_TRUE(log.events.empty());  // the provider is first asked in the first frame

  Frames(1);
  EXPECT_EQ(log.Messages(), (Strings{"PrerollHandler called.", "Preroll is visible."}));
  EXPECT_TRUE(pause.PauseSources().contains(EventSource::Preroll));
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);

  // The time scale is zero here and the watch still has to notice the end of the pre-roll. It must
  // therefore go by frames; a wait on scaled time would never finish.
  Frames(10);
  EXPECT_TRUE(pause.IsPauseActive());
  ads->Advance(12.5);
  ads->interstitialVisible = false;
  Frames(1);
  EXPECT_EQ(log.Messages(),
            (Strings{"PrerollHandler called.", "Preroll is visible.", "Preroll is not visible."}));
  // One event to hold and one to release, although the pre-roll stayed visible for many frames:
  // the pause is published on the change, not on each look.
  EXPECT_EQ(pauses.events,
            (std::vector<PauseSharedEvent>{{EventSource::Preroll, true}, {EventSource::Preroll, false}}));
  EXPECT_FALSE(pause.IsPauseActive());
  // The recorded time is when the pre-roll was seen to be gone, 12.5 s after the start, not when
  // it was first seen. The request below therefore comes 0 s after a close and is refused.
  EXPECT_EQ(ads->GetLastInterstitialClose(), ads->now);

  int closes = 0;
  ads->InvokeInterstitial([&] { ++closes; });
  EXPECT_EQ(log.Warnings(), Strings{"Interstitial is not ready."});
  EXPECT_EQ(closes, 1);
}

TEST_F(AdsWrapperTest, APrerollThatIsNotVisibleEndsAtItsFirstLook) {
  Recorder<PauseSharedEvent> pauses{bus};
  Frames(1);
  ads->interstitialVisible = true;  // too late: the watch is over
  Frames(3);
  EXPECT_EQ(log.Messages(), (Strings{"PrerollHandler called.", "Preroll is not visible."}));
  EXPECT_TRUE(pauses.events.empty());
  // A pre-roll that did not show starts no spacing, so the first interstitial of the game is not
  // held back by it.
  EXPECT_FALSE(ads->GetLastInterstitialClose().has_value());
}

TEST_F(AdsWrapperTest, ADestroyedWrapperLeavesNeitherSubscriptionsNorItsWatch) {
  Frames(1);  // the fixture's wrapper has looked and is done
  {
    // A second wrapper on the same bus, destroyed at the end of the block in the middle of its
    // watch, with its pre-roll still visible.
    TestAds other(bus, dispatcher, rewards, settings);
    other.interstitialVisible = true;
    Frames(1);  // its watch now waits for the pre-roll to end
  }
  // The one subscriber left for each type is the fixture's own wrapper. The overlay helper listens
  // to the wrapper's announcements, which are another type.
  EXPECT_EQ(bus->SubscriberCount<AdsPlatformEvent>(), 1u);
  EXPECT_EQ(bus->SubscriberCount<OverlayMasterEvent>(), 1u);
  // Counted over all log lines after the destruction. A watch that outlived its wrapper would go
  // on using a destroyed object in the frames that follow.
  const auto linesBefore = log.events.size();
  Frames(3);
  EXPECT_EQ(log.events.size(), linesBefore);
}

// ---------------------------------------------------------------------------
// Countdown

TEST_F(AdsWrapperTest, ACountdownRunsItsStepsAndEndsWithItsInterstitial) {
  Strings ran;
  // The callbacks are passed in the order close, before, after, but they run as before, close,
  // after.
  ads->InvokeCountdown(
      3, 2, [&] { ran.push_back("close"); }, [&] { ran.push_back("before"); },
      [&] { ran.push_back("after"); });
  EXPECT_EQ(announced.events, std::vector<AdsMasterEvent>{AdsMasterEvent::InvokeCountdown(3, 2)});
  EXPECT_EQ(log.Messages(),
            (Strings{"InvokeInterstitial (cooldown) called.", "Playing countdown interstitial."}));
  EXPECT_TRUE(ads->IsCountdownVisible());
  EXPECT_EQ(ads->interstitialShows, 0);

  bus->Publish(OverlayMasterEvent::countdownBeforePause);
  EXPECT_EQ(ran, Strings{"before"});
  // The loading step is what turns the countdown into an ad: the show counter stood at 0 until now
  // and becomes 1 inside this call.
  overlay.EndCountdown();
  EXPECT_EQ(ads->interstitialShows, 1);
  // The countdown counts as showing until the overlay's after-pause answer.
  EXPECT_TRUE(ads->IsCountdownVisible());
  ClearRecords();
  ads->InvokeCountdown(1, 1, {}, {}, {});
  EXPECT_EQ(log.Warnings(), Strings{"Ad is already visible."});
  // Ends the ad with an error rather than a close on purpose for what follows: a close would start
  // the spacing, and the last countdown of this test would be refused as not ready.
  Platform(AdsPlatformEvent::interstitialError);
  EXPECT_EQ(ran, (Strings{"before", "close"}));

  // The overlay answers the end of the countdown's interstitial.
  bus->Publish(OverlayMasterEvent::countdownAfterPause);
  EXPECT_FALSE(ads->IsCountdownVisible());
  EXPECT_EQ(ran, (Strings{"before", "close", "after"}));
  ClearRecords();
  ads->InvokeCountdown(1, 1, {}, {}, {});
  EXPECT_TRUE(log.Warnings().empty());
  // The first and the last request. The one refused in between did not reach the overlay.
  EXPECT_EQ(overlay.countdownsStarted, 2);
}

TEST_F(AdsWrapperTest, TheCountdownFlagIsSetAfterItsAnnouncement) {
  // A countdown of no seconds loads its interstitial inside the request; the
  // flag still rises after the announcement, and falls with the after-pause answer.
  bool visibleDuringAnnouncement = true;
  // The hook runs while InvokeCountdown is still on the stack. It reads the flag first and then
  // ends the countdown, so the loading step arrives before the request has returned.
  overlay.whenCountdownStarts = [&] {
    visibleDuringAnnouncement = ads->IsCountdownVisible();
    overlay.EndCountdown();
  };
  ads->InvokeCountdown(0, 0, {}, {}, {});
  // The variable starts as true, so this check also fails if the hook did not run.
  EXPECT_FALSE(visibleDuringAnnouncement);
  EXPECT_EQ(ads->interstitialShows, 1);
  EXPECT_TRUE(ads->IsCountdownVisible());
  bus->Publish(OverlayMasterEvent::countdownAfterPause);
  EXPECT_FALSE(ads->IsCountdownVisible());
}

// The reverse of the refusal below: an ad asked for by the game takes precedence over a countdown,
// while a countdown gives way to anything that already shows.
TEST_F(AdsWrapperTest, AnAdRequestInterruptsARunningCountdownAndPlays) {
  struct Case {
    const char* name;
    std::function<void(TestAds&)> request;
    AdsMasterEvent invoke;
    // Selects the counter of the provider operation that this row's request should reach.
    int TestAds::*shows;
  } cases[] = {
      {"rewarded", [](TestAds& a) { a.InvokeRewarded("coins", {}, {}); }, AdsMasterEvent::invokeRewarded,
       &TestAds::rewardedShows},
      {"interstitial", [](TestAds& a) { a.InvokeInterstitial({}); }, AdsMasterEvent::invokeInterstitial,
       &TestAds::interstitialShows},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Renew();
    ads->InvokeCountdown(3, 2, {}, {}, {});
    ASSERT_TRUE(ads->IsCountdownVisible());
    ClearRecords();
    c.request(*ads);
    // The order matters: the overlay is told to drop the countdown before it is asked for the new
    // ad.
    EXPECT_EQ(announced.events, (std::vector<AdsMasterEvent>{AdsMasterEvent::interruptCountdown, c.invoke}));
    // The interruption itself lowers the flag; no after-pause answer has been published here.
    EXPECT_FALSE(ads->IsCountdownVisible());
    EXPECT_EQ((*ads).*c.shows, 1);
  }
}

TEST_F(AdsWrapperTest, ACountdownIsRefusedWhileACountdownOrAnyAdShows) {
  struct Case {
    const char* name;
    std::function<void(TestAds&)> showing;
  } cases[] = {
      {"a countdown", [](TestAds& a) { a.InvokeCountdown(5, 5, {}, {}, {}); }},
      {"an interstitial", [](TestAds& a) { a.interstitialVisible = true; }},
      {"a rewarded video", [](TestAds& a) { a.rewardedVisible = true; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Renew();
    c.showing(*ads);
    ClearRecords();
    int runs = 0;
    // All three callbacks raise one counter, so zero at the end means that none of them ran, not
    // even close. The countdown in the first row has empty callbacks and cannot add to the count.
    ads->InvokeCountdown(
        3, 2, [&] { ++runs; }, [&] { ++runs; }, [&] { ++runs; });
    EXPECT_EQ(log.Warnings(), Strings{"Ad is already visible."});
    EXPECT_TRUE(announced.events.empty());
    bus->Publish(OverlayMasterEvent::countdownBeforePause);  // nothing of the refused request was stored
    Platform(AdsPlatformEvent::interstitialError);
    EXPECT_EQ(runs, 0);
  }
}

// ---------------------------------------------------------------------------
// Rewarded

TEST_F(AdsWrapperTest, RewardedCallbacksFollowThePlatformOutcome) {
  // The announced lists leave out the success step: it reaches the caller's callback and the log,
  // but no event of its own goes out. The failed row likewise runs success and close while
  // announcing only the error.
  struct Case {
    const char* name;
    std::vector<AdsPlatformEvent> outcome;
    Strings ran;
    std::vector<AdsMasterEvent> announced;
    bool closeRecorded;
  } cases[] = {
      {"watched",
       {AdsPlatformEvent::rewardedBegin, AdsPlatformEvent::rewardedSuccess, AdsPlatformEvent::rewardedClose},
       {"success", "close"},
       {AdsMasterEvent::invokeRewarded, AdsMasterEvent::rewardedBegin, AdsMasterEvent::rewardedClose},
       true},
      {"closed early",
       {AdsPlatformEvent::rewardedBegin, AdsPlatformEvent::rewardedClose},
       {"close"},
       {AdsMasterEvent::invokeRewarded, AdsMasterEvent::rewardedBegin, AdsMasterEvent::rewardedClose},
       true},
      {"failed",  // a failed video still pays, then closes
       {AdsPlatformEvent::rewardedBegin, AdsPlatformEvent::rewardedError},
       {"success", "close"},
       {AdsMasterEvent::invokeRewarded, AdsMasterEvent::rewardedBegin, AdsMasterEvent::rewardedError},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Renew();
    ClearRecords();
    Strings ran;
    ads->InvokeRewarded([&] { ran.push_back("success"); }, [&] { ran.push_back("not ready"); },
                        [&] { ran.push_back("close"); }, "level-2");
    EXPECT_EQ(ads->rewardedShows, 1);
    for (const auto& e : c.outcome) Platform(e);
    EXPECT_EQ(ran, c.ran);
    EXPECT_EQ(announced.events, c.announced);
    // The clock does not move within a case, so a recorded close equals the current value. A
    // failed video leaves both the general time and the tag's time unset.
    const std::optional<DateTime> expected = c.closeRecorded ? std::optional(ads->now) : std::nullopt;
    EXPECT_EQ(ads->GetLastRewardedClose(), expected);
    EXPECT_EQ(ads->GetLastRewardedClose("level-2"), expected);
    EXPECT_FALSE(ads->GetLastRewardedClose("level-3").has_value());
  }
}

TEST_F(AdsWrapperTest, CloseTimesAreKeptPerTag) {
  ads->InvokeRewarded({}, {}, {}, "a");
  Platform(AdsPlatformEvent::rewardedClose);
  const DateTime firstClose = ads->now;
  // Keeps the two closes apart. With the clock standing still, both tags would hold the same time
  // and a mix-up between them would pass unnoticed.
  ads->Advance(90.0);
  ads->InvokeRewarded({}, {}, {}, "b");
  Platform(AdsPlatformEvent::rewardedClose);
  EXPECT_EQ(ads->GetLastRewardedClose("a"), firstClose);
  EXPECT_EQ(ads->GetLastRewardedClose("b"), ads->now);
  EXPECT_EQ(ads->GetLastRewardedClose(), ads->now);
}

TEST_F(AdsWrapperTest, ASecondRewardedRequestBeforeTheFirstShowsReplacesTagAndCallbacks) {
  Strings ran;
  ads->InvokeRewarded([&] { ran.push_back("first success"); }, {}, [&] { ran.push_back("first close"); },
                      "first");
  // Accepted because the first video is not visible yet. There is one set of stored callbacks and
  // one tag, so the first caller hears nothing more, not even a close.
  ads->InvokeRewarded([&] { ran.push_back("second success"); }, {}, [&] { ran.push_back("second close"); },
                      "second");
  for (const auto& e :
       {AdsPlatformEvent::rewardedBegin, AdsPlatformEvent::rewardedSuccess, AdsPlatformEvent::rewardedClose})
    Platform(e);
  EXPECT_EQ(ran, (Strings{"second success", "second close"}));
  EXPECT_EQ(ads->GetLastRewardedClose("second"), ads->now);
  EXPECT_FALSE(ads->GetLastRewardedClose("first").has_value());
}

TEST_F(AdsWrapperTest, AnEmptyTagRecordsOnlyTheGeneralCloseTime) {
  ads->InvokeRewarded({}, {}, {}, "");
  Platform(AdsPlatformEvent::rewardedClose);
  EXPECT_EQ(ads->GetLastRewardedClose(), ads->now);
  EXPECT_FALSE(ads->GetLastRewardedClose("").has_value());
  EXPECT_EQ(log.Messages()[1], "Playing rewarded .");
}

TEST_F(AdsWrapperTest, TheTagFormPaysTheTemplatesRewardOrLogsWhyItCannot) {
  struct Case {
    const char* tag;
    int coins;
    Strings errors;
  } cases[] = {
      {"coins", 1, {}},
      {"gems",
       0,
       {"Specified argument was out of the range of valid values.\nParameter name: There is no (gems) in "
        "rewards "
        "template."}},
      {"Coins",
       0,
       {"Specified argument was out of the range of valid values.\nParameter name: There is no (Coins) in "
        "rewards "
        "template."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    Renew();
    // Renew builds a new wrapper but keeps the same template, so the coins of the previous row
    // have to be cleared by hand.
    rewards->coins = 0;
    ClearRecords();
    int closes = 0;
    // The tag is looked up in the template's actions by its exact spelling: "coins" pays 1, while
    // "Coins" is an unknown key, pays 0 and logs an error.
    ads->InvokeRewarded(c.tag, {}, [&] { ++closes; });
    Platform(AdsPlatformEvent::rewardedSuccess);
    Platform(AdsPlatformEvent::rewardedClose);
    EXPECT_EQ(rewards->coins, c.coins);
    EXPECT_EQ(log.Errors(), c.errors);
    EXPECT_EQ(closes, 1);  // the close runs whatever the reward did
    const std::string tag = c.tag;
    EXPECT_EQ(
        log.Messages(),
        (Strings{"InvokeRewarded switch(" + tag + ") called.", "InvokeRewarded action(" + tag + ") called.",
                 "Playing rewarded " + tag + ".", "Platform rewarded success.", "Platform rewarded close."}));
  }
}

TEST_F(AdsWrapperTest, TheFormWithoutACloseCallbackLogsTwiceAndDropsTheEarlierClose) {
  int earlierCloses = 0, successes = 0;
  ads->InvokeRewarded(
      {}, {}, [&] { ++earlierCloses; }, "earlier");
  ClearRecords();
  // The third argument here is the tag, so this request has no close callback. Storing it replaces
  // the earlier request's close with an empty one instead of keeping it, which is why the earlier
  // counter stays at 0.
  ads->InvokeRewarded([&] { ++successes; }, {}, std::string("later"));
  EXPECT_EQ(log.Messages(), (Strings{"InvokeRewarded action(later) called.",
                                     "InvokeRewarded action(later) called.", "Playing rewarded later."}));
  Platform(AdsPlatformEvent::rewardedSuccess);
  Platform(AdsPlatformEvent::rewardedClose);
  EXPECT_EQ(successes, 1);
  EXPECT_EQ(earlierCloses, 0);
}

// ---------------------------------------------------------------------------
// Constant state, banner and the editor

TEST_F(AdsWrapperTest, NoAdsIsAcceptedAndIgnored) {
  ads->EnableNoAds();
  EXPECT_FALSE(ads->IsNoAdsActive());
  ads->DisableNoAds();
  EXPECT_FALSE(ads->IsNoAdsActive());
  // No frame has run yet, so the pre-roll watch has written nothing either and the whole log can
  // be expected empty.
  EXPECT_TRUE(log.events.empty());
  // Readiness of banners and videos does not depend on what shows.
  ads->bannerVisible = ads->rewardedVisible = true;
  EXPECT_TRUE(ads->IsBannerReady());
  EXPECT_TRUE(ads->IsRewardedReady());
  EXPECT_FALSE(ads->IsPreloaderVisible());
}

TEST_F(AdsWrapperTest, BannerRequestsReachTheProviderOnlyWhenTheyMakeSense) {
  struct Case {
    const char* name;
    bool editor, visible;
    // A pointer to a member of the base class, so that one loop can call show, hide and refresh
    // through the interface the game uses.
    void (zorva::AdsWrapper::*operation)();
    Strings messages, warnings;
    int shows, hides;
  } cases[] = {
      {"show",
       false,
       false,
       &zorva::AdsWrapper::InvokeBanner,
       {"InvokeBanner called.", "Playing banner."},
       {},
       1,
       0},
      {"show while shown",
       false,
       true,
       &zorva::AdsWrapper::InvokeBanner,
       {"InvokeBanner called."},
       {"Banner is already visible."},
       0,
       0},
      {"show in the editor",
       true,
       true,
       &zorva::AdsWrapper::InvokeBanner,
       {"InvokeBanner called.", "Playing banner.", "Banner is not implemented in Editor."},
       {},
       0,
       0},
      {"hide",
       false,
       true,
       &zorva::AdsWrapper::DisableBanner,
       {"DisableBanner called.", "Disabling banner."},
       {},
       0,
       1},
      {"hide while hidden",
       false,
       false,
       &zorva::AdsWrapper::DisableBanner,
       {"DisableBanner called."},
       {"Banner is not visible."},
       0,
       0},
      {"hide in the editor",
       true,
       true,
       &zorva::AdsWrapper::DisableBanner,
       {"DisableBanner called."},
       {"Banner is not visible."},
       0,
       0},
      {"refresh", false, true, &zorva::AdsWrapper::RefreshBanner, {"RefreshBanner called."}, {}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine_.application().isEditor = c.editor;
    Renew();
    // Has no effect in the editor rows: there the banner counts as hidden whatever the provider
    // says. With this flag true, a show still goes through and a hide is refused as not visible.
    ads->bannerVisible = c.visible;
    ClearRecords();
    ((*ads).*c.operation)();
    EXPECT_EQ(log.Messages(), c.messages);
    EXPECT_EQ(log.Warnings(), c.warnings);
    EXPECT_EQ(ads->bannerShows, c.shows);
    EXPECT_EQ(ads->bannerHides, c.hides);
    // Banner operations touch only the provider and the log; unlike the other ads they are not
    // announced on the bus.
    EXPECT_TRUE(announced.events.empty());
  }
}

// The two begins have different sources. The overlay's loading step makes the wrapper announce one
// in place of calling the provider, and the platform begin that the overlay then publishes is
// passed on as the second. Only that second one has a "Platform ... begin." log line.
TEST_F(AdsWrapperTest, InTheEditorTheOverlayPlaysTheAdAndBeginIsAnnouncedTwice) {
  engine_.application().isEditor = true;
  struct Case {
    const char* name;
    std::function<void(TestAds&)> request;
    std::vector<AdsMasterEvent> announced;
    Strings messages;
  } cases[] = {
      {"interstitial",
       [](TestAds& a) { a.InvokeInterstitial({}); },
       {AdsMasterEvent::invokeInterstitial, AdsMasterEvent::interstitialBegin,
        AdsMasterEvent::interstitialBegin},
       {"InvokeInterstitial (base) called.", "Playing interstitial.", "Platform interstitial begin."}},
      {"rewarded",
       [](TestAds& a) { a.InvokeRewarded("coins", {}, {}); },
       {AdsMasterEvent::invokeRewarded, AdsMasterEvent::rewardedBegin, AdsMasterEvent::rewardedBegin},
       {"InvokeRewarded switch(coins) called.", "InvokeRewarded action(coins) called.",
        "Playing rewarded coins.", "Platform rewarded begin."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Renew();
    // The provider says an ad shows; inside the editor nobody asks it.
    ads->interstitialVisible = ads->rewardedVisible = true;
    ClearRecords();
    c.request(*ads);
    EXPECT_EQ(announced.events, c.announced);
    EXPECT_EQ(log.Messages(), c.messages);
    // The sum of both counters covers either kind of request: in the editor no show operation of
    // the provider is called.
    EXPECT_EQ(ads->interstitialShows + ads->rewardedShows, 0);
    EXPECT_TRUE(log.Warnings().empty());
  }
}

}  // namespace
