/*
 * Runs a complete minimal overlay on a real event bus and checks what it publishes, shows and
 * draws, both as a player and as the editor. A test builds the overlay, publishes requests on the
 * bus or queues GUI clicks, advances frames, and compares the recorder's list of lines with the
 * expected traffic. Some answers come inside the Publish call and others on a later frame, so the
 * places where Frames is called are part of what is tested. Small subscribers stand in for the ads
 * wrapper or the game where a reply has to come from outside the overlay.
 */
#include "zorva/overlay/OverlayMinimal.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "OverlayTestSupport.hpp"
#include "common/EngineFixture.hpp"
#include "engine/Assets.hpp"
#include "engine/Engine.hpp"
#include "engine/Input.hpp"
#include "engine/Time.hpp"
#include "zorva/kernel/InvalidOperationException.hpp"
#include "zorva/overlay/CountdownInterstitial.hpp"
#include "zorva/overlay/PopupInterstitial.hpp"
#include "zorva/overlay/PopupRewarded.hpp"
#include "zorva/overlay/ShadowBackground.hpp"
#include "zorva/settings/RuntimeSettings.hpp"

namespace {

using zorva::AdsMasterEvent;
using zorva::EventSource;
using zorva::LanguageType;
using zorva::OverlayScopeEvent;
using zorva::PauseMasterEvent;
using Lines = std::vector<std::string>;

// Compared as a whole line, so it must match the format in which BusRecorder writes overlay
// events.
const std::string kAfterPause = "OverlayMaster Countdown AfterPause";

// Answers the overlay's interstitial loading step at once with a failure, as
// an ads wrapper does when its provider cannot show anything.
struct FailingShow : zorva::ISubscriber<zorva::OverlayMasterEvent> {
  explicit FailingShow(zorva::IEventAggregator& bus) : bus(bus) {
    bus.Subscribe<zorva::OverlayMasterEvent>(*this);
  }
  ~FailingShow() override { bus.Unsubscribe<zorva::OverlayMasterEvent>(*this); }
  void OnEvent(zorva::OverlayMasterEvent e) override {
    // This publishes from inside the overlay's own Publish, so the error reaches the overlay
    // before its request has returned.
    if (e == zorva::OverlayMasterEvent::interstitialLoading) bus.Publish(AdsMasterEvent::interstitialError);
  }
  zorva::IEventAggregator& bus;
};

class OverlayMinimalTest : public testing_support::EngineTest {
 protected:
  // Replaces the overlay, so one test can go through several cases. The old one is destroyed
  // first: assigning the new one directly would construct it while the old one was still
  // subscribed to the same bus. The editor flag is set before construction, because it decides
  // which modules the container gets. The recorder outlives the overlays and is emptied last, so a
  // case starts with no lines.
  void Build(bool editor,
             std::shared_ptr<zorva::RuntimeAssets> runtimeAssets = overlay_test::MakeRuntimeAssets()) {
    overlay.reset();
    engine_.application().isEditor = editor;
    assets = std::move(runtimeAssets);
    overlay = std::make_unique<zorva::OverlayMinimal>(bus, dispatcher, assets, settings);
    recorder.lines.clear();
  }
  template <class T>
  std::shared_ptr<T> Module() {
    // Resolve throws InvalidOperationException for a module that was not built, such as the ad
    // popups outside the editor.
    return overlay->Container().Resolve<T>();
  }
  // The texts the last GUI pass drew.
  Lines Drawn() { return engine_.gui().Texts(); }
  // The event carries its sources as a shared pointer to a constant set, so the set passed in is
  // moved into a new one here.
  static PauseMasterEvent Verdict(bool value, zorva::PauseSourceSet sources) {
    return {value, std::make_shared<const zorva::PauseSourceSet>(std::move(sources))};
  }

  std::shared_ptr<zorva::IEventAggregator> bus = std::make_shared<zorva::EventAggregator>();
  std::shared_ptr<zorva::EventDispatcher> dispatcher = std::make_shared<zorva::EventDispatcher>();
  std::shared_ptr<zorva::RuntimeSettings> settings = std::make_shared<zorva::RuntimeSettings>();
  std::shared_ptr<zorva::RuntimeAssets> assets;
  // Needs bus to be initialised already, so it stays below it. It also subscribes before any
  // overlay is built.
  overlay_test::BusRecorder recorder{bus};
  // Declared last and so destroyed first, while the bus, the dispatcher and the assets it was
  // given are still held by the fixture.
  std::unique_ptr<zorva::OverlayMinimal> overlay;
};

TEST_F(OverlayMinimalTest, TheEditorAddsItsAdPopupsBetweenTheShadeAndTheCountdown) {
  struct Case {
    bool editor;
    std::vector<const std::type_info*> stack;  // bottom first
  } cases[] = {
      {false, {&typeid(zorva::CountdownInterstitial), &typeid(zorva::ShadowBackground)}},
      {true,
       {&typeid(zorva::CountdownInterstitial), &typeid(zorva::PopupRewarded),
        &typeid(zorva::PopupInterstitial), &typeid(zorva::ShadowBackground)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.editor ? "editor" : "player");
    Build(c.editor);
    const auto& stacked = overlay->Container().StackedModules();
    ASSERT_EQ(stacked.size(), c.stack.size());
    for (std::size_t i = 0; i < stacked.size(); ++i) {
      const auto& module = *stacked[i];
      // typeid on a reference to a polymorphic object gives its dynamic type, so this compares the
      // actual module classes. The type_info objects are compared by value, not by address.
      EXPECT_EQ(typeid(module), *c.stack[i]);
    }
    if (!c.editor) {
      EXPECT_THROW(Module<zorva::PopupInterstitial>(), zorva::InvalidOperationException);
    }
  }

  // Everything visible: the shade is painted first, the countdown last.
  bus->Publish(zorva::LanguageMasterEvent{LanguageType::English});
  for (const auto& module : overlay->Container().StackedModules()) module->Visible = true;
  Module<zorva::CountdownInterstitial>()->notificationText = "count";
  Frames(1);
  // The passes paint the stacked list from its end to its start: the shade, the interstitial
  // popup, the rewarded popup, then the countdown on top. The leading empty text belongs to the
  // shade. The popups' texts are the plain keys, as the test assets hold them for English.
  EXPECT_EQ(Drawn(), (Lines{"", "Interstitial", "Close", "Rewarded", "Success", "Cancel", "count"}));
}

TEST_F(OverlayMinimalTest, ItListensUntilItIsDestroyed) {
  auto listeners = [&] {
    return std::vector<std::size_t>{bus->SubscriberCount<zorva::LanguageMasterEvent>(),
                                    bus->SubscriberCount<OverlayScopeEvent>(),
                                    bus->SubscriberCount<AdsMasterEvent>(),
                                    bus->SubscriberCount<PauseMasterEvent>(),
                                    dispatcher->LateFrame().size(),
                                    dispatcher->GuiPass().size()};
  };
  // The counts before Build are the baseline, and they are not all zero: the recorder already
  // listens to the scope events. The test therefore checks differences, one more listener of each
  // kind while the overlay lives and one fewer once it is gone.
  std::vector<std::size_t> expected = listeners();
  Build(true);
  for (auto& count : expected) ++count;
  EXPECT_EQ(listeners(), expected);
  overlay.reset();
  for (auto& count : expected) --count;
  EXPECT_EQ(listeners(), expected);
}

// The two lists of a case differ just where an ad is requested: the editor adds the platform's
// Begin line and shows the matching popup. For the countdown's request the order matters too, as
// its pause is released before the interstitial is asked for.
TEST_F(OverlayMinimalTest, RequestsAreAnsweredAndOnlyTheEditorSimulatesTheAd) {
  struct Case {
    const char* what;
    std::function<void(zorva::IEventAggregator&)> publish;
    Lines player, editor;
    bool interstitialShown, rewardedShown;  // in the editor
  } cases[] = {
      {"interstitial invoke",
       [](auto& bus) { bus.Publish(AdsMasterEvent::invokeInterstitial); },
       {"OverlayMaster Interstitial Loading"},
       {"OverlayMaster Interstitial Loading", "AdsPlatform Interstitial Begin"},
       true,
       false},
      {"rewarded invoke",
       [](auto& bus) { bus.Publish(AdsMasterEvent::invokeRewarded); },
       {"OverlayMaster Rewarded Loading"},
       {"OverlayMaster Rewarded Loading", "AdsPlatform Rewarded Begin"},
       false,
       true},
      {"countdown warning ends",
       [](auto& bus) { bus.Publish(OverlayScopeEvent::countdownBeforePause); },
       {"Scope Countdown BeforePause", "OverlayMaster Countdown BeforePause", "Pause Countdown True"},
       {"Scope Countdown BeforePause", "OverlayMaster Countdown BeforePause", "Pause Countdown True"},
       false,
       false},
      {"countdown asks for the ad",
       [](auto& bus) { bus.Publish(OverlayScopeEvent::invokeInterstitial); },
       {"Scope Interstitial Invoke", "Pause Countdown False", "OverlayMaster Interstitial Loading"},
       {"Scope Interstitial Invoke", "Pause Countdown False", "OverlayMaster Interstitial Loading",
        "AdsPlatform Interstitial Begin"},
       true,
       false},
      // Not requests: ignored.
      {"countdown begin",
       [](auto& bus) { bus.Publish(AdsMasterEvent::countdownBegin); },
       {},
       {},
       false,
       false},
      {"countdown interrupt",
       [](auto& bus) { bus.Publish(AdsMasterEvent::interruptCountdown); },
       {},
       {},
       false,
       false},
      {"interstitial begin",
       [](auto& bus) { bus.Publish(AdsMasterEvent::interstitialBegin); },
       {},
       {},
       false,
       false},
      {"rewarded close", [](auto& bus) { bus.Publish(AdsMasterEvent::rewardedClose); }, {}, {}, false, false},
      {"other scope pair",
       [](auto& bus) {
         // Made by hand from a source and a type the overlay does not answer, so the recorder's
         // own line for the event is the whole traffic.
         bus.Publish(OverlayScopeEvent{EventSource::Rewarded, zorva::EventType::Invoke});
       },
       {"Scope Rewarded Invoke"},
       {"Scope Rewarded Invoke"},
       false,
       false},
  };
  for (const Case& c : cases) {
    for (bool editor : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (editor ? " in the editor" : ""));
      // A fresh overlay for each combination, so a popup left visible by one request cannot
      // satisfy the next case.
      Build(editor);
      c.publish(*bus);
      EXPECT_EQ(recorder.lines, editor ? c.editor : c.player);
      if (editor) {
        EXPECT_EQ(Module<zorva::PopupInterstitial>()->Visible, c.interstitialShown);
        EXPECT_EQ(Module<zorva::PopupRewarded>()->Visible, c.rewardedShown);
      }
      EXPECT_FALSE(Module<zorva::ShadowBackground>()->Visible);
      EXPECT_FALSE(Module<zorva::CountdownInterstitial>()->Visible);
    }
  }
}

TEST_F(OverlayMinimalTest, ACountdownShowsWhileItRunsAndAnEmptyOneNotAtAll) {
  Build(false);
  bus->Publish(zorva::LanguageMasterEvent{LanguageType::English});
  auto countdown = Module<zorva::CountdownInterstitial>();

  // With zero seconds for both parts the countdown runs through inside this Publish. No frame
  // passes, yet the whole sequence is recorded, from the before-pause answer to the ad request,
  // and the notification is not left visible.
  bus->Publish(AdsMasterEvent::InvokeCountdown(0, 0));
  EXPECT_FALSE(countdown->Visible);
  EXPECT_EQ(recorder.lines, (Lines{"Scope Countdown BeforePause", "OverlayMaster Countdown BeforePause",
                                   "Pause Countdown True", "Scope Interstitial Invoke",
                                   "Pause Countdown False", "OverlayMaster Interstitial Loading"}));

  recorder.lines.clear();
  engine::Time::SetTimeScale(0.0f);  // the countdown's own pause, as the template would set it
  bus->Publish(AdsMasterEvent::InvokeCountdown(1, 1));
  Frames(1);
  EXPECT_TRUE(countdown->Visible);
  // The test text ends with the placeholder "[...]", which the countdown replaces with the seconds
  // left.
  EXPECT_EQ(Drawn(), Lines{"PauseStartsIn 1"});
  bus->Publish(AdsMasterEvent::InvokeCountdown(1, 1));  // refused: the running one goes on
  // About sixty frames make a second. After 1 + 60 frames the warning second is over and the text
  // has changed to the ad's; after sixty more the countdown has ended and nothing is drawn. It
  // gets there at time scale 0, so it counts in unscaled time.
  Frames(60);
  EXPECT_EQ(Drawn(), Lines{"AdStartsIn 1"});
  Frames(60);
  EXPECT_TRUE(Drawn().empty());
  // The warning is logged when the second request is refused, which is before the running
  // countdown reaches its pause, so it comes first. The rest appears once, which shows that the
  // refused request started nothing.
  EXPECT_EQ(recorder.lines, (Lines{"Warning CountdownInterstitial: Countdown already in progress.",
                                   "Scope Countdown BeforePause", "OverlayMaster Countdown BeforePause",
                                   "Pause Countdown True", "Scope Interstitial Invoke",
                                   "Pause Countdown False", "OverlayMaster Interstitial Loading"}));
}

// The frame counts pick the phase: 30 fall in the warning second, 90 in the pausing second, and
// 130 lie past the end. Only in the pausing phase does a pause have to be released, so that case
// alone gains a "Pause Countdown False" from the interruption. In the last case the False comes
// from the countdown's own ad request and must not be repeated.
TEST_F(OverlayMinimalTest, AnInterruptedCountdownStopsAndLetsItsPauseGo) {
  // The ads wrapper interrupts a countdown when an interstitial or rewarded
  // request comes while it counts: the countdown is over, without its ad.
  struct Case {
    const char* what;
    int frames;  // of a countdown of 1 + 1 seconds, before the interruption
    Lines lines;
  } cases[] = {
      {"while it warns", 30, {}},
      {"while it pauses",
       90,
       {"Scope Countdown BeforePause", "OverlayMaster Countdown BeforePause", "Pause Countdown True",
        "Pause Countdown False"}},
      // Its ad asked for, it has ended: nothing is left to stop.
      {"after it asked for its ad",
       130,
       {"Scope Countdown BeforePause", "OverlayMaster Countdown BeforePause", "Pause Countdown True",
        "Scope Interstitial Invoke", "Pause Countdown False", "OverlayMaster Interstitial Loading"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Build(false);
    bus->Publish(zorva::LanguageMasterEvent{LanguageType::English});
    auto countdown = Module<zorva::CountdownInterstitial>();
    bus->Publish(AdsMasterEvent::InvokeCountdown(1, 1));
    Frames(c.frames);
    bus->Publish(AdsMasterEvent::interruptCountdown);
    EXPECT_FALSE(countdown->Visible);
    EXPECT_FALSE(countdown->IsCountingDown());
    // As long as the whole countdown of 1 + 1 seconds, so a countdown that had merely been hidden
    // would reach its ad request here and add lines.
    Frames(120);  // it asks for no ad later
    EXPECT_TRUE(Drawn().empty());
    EXPECT_EQ(recorder.lines, c.lines);
    // The next countdown runs.
    recorder.lines.clear();
    bus->Publish(AdsMasterEvent::InvokeCountdown(0, 0));
    // A zero countdown ends inside Publish, so its ad request is the last line at once. If the
    // interrupted countdown still counted as running, the last line would be the refusal's
    // warning.
    EXPECT_EQ(recorder.lines.back(), "OverlayMaster Interstitial Loading");
  }
}

TEST_F(OverlayMinimalTest, ACountdownInterruptedFromItsBeforePauseAnswerHoldsNoPause) {
  // The game's before-pause callback runs inside the overlay's answer, and
  // may make the request that interrupts the countdown.
  Build(false);
  struct Interrupter : zorva::ISubscriber<zorva::OverlayMasterEvent> {
    explicit Interrupter(zorva::IEventAggregator& bus) : bus(bus) {
      bus.Subscribe<zorva::OverlayMasterEvent>(*this);
    }
    ~Interrupter() override { bus.Unsubscribe<zorva::OverlayMasterEvent>(*this); }
    void OnEvent(zorva::OverlayMasterEvent e) override {
      // The interruption arrives while the overlay is still answering the before-pause event,
      // between announcing it and publishing the pause. The overlay has to notice on return that
      // the countdown is over; otherwise it would publish a pause that no later step releases.
      if (e == zorva::OverlayMasterEvent::countdownBeforePause)
        bus.Publish(AdsMasterEvent::interruptCountdown);
    }
    zorva::IEventAggregator& bus;
  };
  // With a warning of 0 the interruption happens inside the Publish that starts the countdown,
  // with 1 it happens during a later frame. Both rounds use the same overlay, so the second also
  // needs the first countdown to be properly over.
  for (int warning : {0, 1}) {
    SCOPED_TRACE(warning);
    recorder.lines.clear();
    // Created anew in each round and unsubscribed by its destructor at the end of it, so a single
    // interrupter is on the bus at a time.
    Interrupter interrupter(*bus);
    bus->Publish(AdsMasterEvent::InvokeCountdown(warning, 1));
    // More than the two seconds the longer countdown could take, so a late pause or ad request
    // would be recorded.
    Frames(150);
    EXPECT_EQ(recorder.lines, (Lines{"Scope Countdown BeforePause", "OverlayMaster Countdown BeforePause"}));
    EXPECT_FALSE(Module<zorva::CountdownInterstitial>()->IsCountingDown());
  }
}

// The overlay has to remember that the interstitial it asked for belongs to a countdown. The first
// close or error uses that up, so a second one adds nothing; a plain interstitial request drops
// it, and a rewarded close is no answer to it.
TEST_F(OverlayMinimalTest, TheEndOfACountdownsInterstitialIsAnnouncedOnce) {
  struct Case {
    const char* what;
    std::function<void(zorva::IEventAggregator&)> run;
    int afterPause;
  } cases[] = {
      {"closed",
       [](auto& bus) {
         bus.Publish(AdsMasterEvent::InvokeCountdown(0, 0));
         bus.Publish(AdsMasterEvent::interstitialClose);
         bus.Publish(AdsMasterEvent::interstitialClose);
       },
       1},
      {"failed",
       [](auto& bus) {
         bus.Publish(AdsMasterEvent::InvokeCountdown(0, 0));
         bus.Publish(AdsMasterEvent::interstitialError);
         bus.Publish(AdsMasterEvent::interstitialClose);
       },
       1},
      {"failed inside the request",
       [](auto& bus) {
         // The failure comes back during the ad request itself, so the overlay must have noted the
         // countdown's interstitial before it publishes the loading event. Noted afterwards, the
         // error would find nothing to answer.
         FailingShow failing(bus);
         bus.Publish(AdsMasterEvent::InvokeCountdown(0, 0));
       },
       1},
      {"a plain interstitial",
       [](auto& bus) {
         bus.Publish(AdsMasterEvent::invokeInterstitial);
         bus.Publish(AdsMasterEvent::interstitialClose);
       },
       0},
      {"a plain interstitial took over",
       [](auto& bus) {
         bus.Publish(AdsMasterEvent::InvokeCountdown(0, 0));
         bus.Publish(AdsMasterEvent::invokeInterstitial);
         bus.Publish(AdsMasterEvent::interstitialClose);
       },
       0},
      {"a rewarded video closed",
       [](auto& bus) {
         bus.Publish(AdsMasterEvent::InvokeCountdown(0, 0));
         bus.Publish(AdsMasterEvent::rewardedClose);
       },
       0},
      {"two countdowns",
       [this](auto& bus) {
         for (int i = 0; i < 2; ++i) {
           bus.Publish(AdsMasterEvent::InvokeCountdown(0, 0));
           bus.Publish(AdsMasterEvent::interstitialClose);
           // Lets the answer to this close go out before the next countdown starts, which is why
           // both are announced. The case below leaves this frame out, and the first answer, still
           // waiting, is dropped by the second countdown.
           Frames(1);
         }
       },
       2},
      {"a second countdown before the first one's answer",  // that answer is not the second's
       [](auto& bus) {
         for (int i = 0; i < 2; ++i) {
           bus.Publish(AdsMasterEvent::InvokeCountdown(0, 0));
           bus.Publish(AdsMasterEvent::interstitialClose);
         }
       },
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Build(false);
    c.run(*bus);
    Frames(2);  // the answer comes on the frame after the close
    EXPECT_EQ(std::count(recorder.lines.begin(), recorder.lines.end(), kAfterPause), c.afterPause);
  }
}

TEST_F(OverlayMinimalTest, EditorPopupsAnswerClicksWithPlatformEventsInOrder) {
  auto shipped = engine::Assets::Load<zorva::RuntimeAssets>("ZorvaSDK/RuntimeAssets");
  ASSERT_NE(shipped, nullptr);
  // Takes the click texts from the shipped table itself, so the test follows the wording of the
  // assets and still finds the buttons.
  auto english = [&](const char* key) { return shipped->Localization->Table(key, LanguageType::English); };
  struct Case {
    AdsMasterEvent request;
    std::string click;
    Lines published;
  } cases[] = {
      {AdsMasterEvent::invokeInterstitial, english("Close"), {"AdsPlatform Interstitial Close"}},
      {AdsMasterEvent::invokeRewarded,
       english("Success"),
       {"AdsPlatform Rewarded Success", "AdsPlatform Rewarded Close"}},
      {AdsMasterEvent::invokeRewarded, english("Cancel"), {"AdsPlatform Rewarded Close"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.click);
    Build(true, shipped);
    // Each Build makes new popups, so the language is published again to give their buttons the
    // texts the clicks look for.
    bus->Publish(zorva::LanguageMasterEvent{LanguageType::English});
    bus->Publish(c.request);
    Frames(1);
    EXPECT_FALSE(Drawn().empty());
    // Drops the lines of the request and the simulated Begin, leaving those the click causes. For
    // a rewarded success the order counts: Success has to come before Close.
    recorder.lines.clear();
    engine_.input().QueueGuiClick(c.click);
    Frames(1);
    EXPECT_EQ(recorder.lines, c.published);
    Frames(1);
    EXPECT_TRUE(Drawn().empty());  // hidden from the pass after the click
  }

  // Hidden popups take no clicks.
  recorder.lines.clear();
  // The popup of the last case is hidden by now, and the interstitial popup was not shown in that
  // build, so no button is there to take the click.
  engine_.input().QueueGuiClick(english("Close"));
  Frames(1);
  EXPECT_TRUE(recorder.lines.empty());
}

TEST_F(OverlayMinimalTest, InTheEditorACountdownsAdClosesThroughItsPopup) {
  Build(true);
  bus->Publish(zorva::LanguageMasterEvent{LanguageType::English});
  bus->Publish(AdsMasterEvent::InvokeCountdown(0, 0));
  EXPECT_TRUE(Module<zorva::PopupInterstitial>()->Visible);
  // The ads wrapper's part: the platform close becomes the wrapper's close.
  struct Wrapper : zorva::ISubscriber<zorva::AdsPlatformEvent> {
    zorva::IEventAggregator* bus = nullptr;
    void OnEvent(zorva::AdsPlatformEvent e) override {
      if (e == zorva::AdsPlatformEvent::interstitialClose) bus->Publish(AdsMasterEvent::interstitialClose);
    }
  } wrapper;
  wrapper.bus = bus.get();
  bus->Subscribe<zorva::AdsPlatformEvent>(wrapper);
  recorder.lines.clear();
  engine_.input().QueueGuiClick("Close");
  // One pass carries the whole chain: the click makes the popup publish the platform's close, and
  // the wrapper turns it into the master's close while that event is still being delivered.
  Frames(1);
  // The after-pause answer waits for the next frame: the ads wrapper and its
  // provider finish the close first.
  EXPECT_EQ(recorder.lines, (Lines{"AdsPlatform Interstitial Close"}));
  Frames(1);
  // The bus refers to the local wrapper, so it is unsubscribed before it goes out of scope.
  bus->Unsubscribe<zorva::AdsPlatformEvent>(wrapper);
  EXPECT_EQ(recorder.lines, (Lines{"AdsPlatform Interstitial Close", kAfterPause}));
}

TEST_F(OverlayMinimalTest, TheEditorShadesAPausedGameUnlessTheAppIsAway) {
  struct Step {
    bool value;
    zorva::PauseSourceSet sources;
    bool shaded;
  };
  // The steps build on one another and run on a single overlay. A verdict whose sources include
  // application focus or pause leaves the shade as it is; otherwise the shade follows the
  // verdict's value. Step 3 thus stays shaded although its value is false, and step 5 stays clear
  // although its value is true.
  const Step editorSteps[] = {
      {true, {EventSource::Countdown}, true},
      {true, {EventSource::Countdown, EventSource::ApplicationFocus}, true},  // kept as it was
      {false, {EventSource::ApplicationPause}, true},                         // kept as it was
      {false, {}, false},
      {true, {EventSource::ApplicationFocus}, false},  // kept as it was
      {true, {EventSource::Interstitial}, true},
  };
  Build(true);
  for (const Step& s : editorSteps) {
    bus->Publish(Verdict(s.value, s.sources));
    EXPECT_EQ(Module<zorva::ShadowBackground>()->Visible, s.shaded);
  }
  Build(false);
  bus->Publish(Verdict(true, {EventSource::Countdown}));
  EXPECT_FALSE(Module<zorva::ShadowBackground>()->Visible);
}

TEST_F(OverlayMinimalTest, LanguageAndScreenReachTheModulesBeforeTheyAreDrawn) {
  Build(true);
  bus->Publish(zorva::LanguageMasterEvent{LanguageType::Korean});
  // The module keeps the raw text with its placeholder; the number is put in when a countdown
  // shows it.
  EXPECT_EQ(Module<zorva::CountdownInterstitial>()->adStartsInText,
            overlay_test::TestText("AdStartsIn", LanguageType::Korean));
  EXPECT_EQ(Module<zorva::PopupRewarded>()->firstButtonText,
            overlay_test::TestText("Success", LanguageType::Korean));

  // Changed after the overlay is built, so the new size can reach the drawing only if the overlay
  // reads the screen again during the frame, before its GUI pass.
  engine_.application().screenWidth = 1920;
  engine_.application().screenHeight = 1080;
  auto countdown = Module<zorva::CountdownInterstitial>();
  countdown->Visible = true;
  countdown->notificationText = "3";
  Frames(1);
  const zorva::ResponsiveValues& v = overlay->CurrentValues();
  EXPECT_EQ(v.screenWidth, 1920);
  EXPECT_EQ(v.screenHeight, 1080);
  const engine::GuiCommand* drawn = engine_.gui().Find("3");
  ASSERT_NE(drawn, nullptr);
  // Laid out for this frame's screen: flush right, in this frame's font size.
  EXPECT_EQ(drawn->rect.x + drawn->rect.width, 1920);
  EXPECT_EQ(drawn->rect.width, v.baseWidth);
  EXPECT_EQ(drawn->style.fontSize, v.defaultFontSize);
  // The font follows the language, not the screen: Korean has a font of its own in the assets.
  EXPECT_EQ(drawn->style.font, assets->Localization->Fonts.koreanFont);
}

}  // namespace
