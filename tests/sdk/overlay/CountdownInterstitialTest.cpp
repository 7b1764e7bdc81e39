/*
 * Runs the interstitial countdown frame by frame and compares a timeline of what was shown and
 * published with the expected one. A warning phase counts down first, then BeforePause is
 * published, then a pause phase counts, and last the interstitial is invoked and the countdown
 * hides itself. The fixture feeds the timeline from two sides: bus events enter as they arrive,
 * while texts and visibility are compared after each frame.
 */
#include "zorva/overlay/CountdownInterstitial.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "OverlayTestSupport.hpp"
#include "common/EngineFixture.hpp"
#include "engine/Time.hpp"

namespace {

using zorva::LanguageType;

constexpr int kFramesPerSecond = 60;  // the fixture's frame rate

// What happened at a frame: a new notification text, a scope event
// ("Scope Countdown BeforePause") or "hidden".
struct Step {
  int frame;
  std::string what;
  // Comparing whole timelines needs equality, and the stream operator below lets a failed check
  // print readable steps.
  friend bool operator==(const Step&, const Step&) = default;
  friend std::ostream& operator<<(std::ostream& out, const Step& s) {
    return out << "{" << s.frame << ", " << s.what << "}";
  }
};

class CountdownInterstitialTest : public testing_support::EngineTest {
 protected:
  CountdownInterstitialTest() {
    countdown->Localize(LanguageType::English);  // "PauseStartsIn [...]" and "AdStartsIn [...]"
    // Runs during the publish, so an event lands in the timeline before the text that Note finds
    // afterwards. That is why BeforePause precedes "AdStartsIn 2" at the same frame.
    recorder.onLine = [this](const std::string& line) {
      if (line.starts_with("Scope ")) timeline.push_back({frame, line});
    };
  }

  // Starts a countdown at the current frame and watches it for `seconds`.
  void Watch(int seconds) {
    for (int i = 0; i < seconds * kFramesPerSecond; ++i) {
      // Counted up before the frame runs, so events published within it carry its number.
      ++frame;
      Frames(1);
      Note();
    }
  }
  void Start(int warningSeconds, int pauseSeconds) {
    // Both flags are set together before the start. If the countdown ends within StartCountdown,
    // Note still sees the change from visible to hidden.
    countdown->Visible = wasVisible = true;  // as the overlay shows it
    countdown->StartCountdown(warningSeconds, pauseSeconds);
    Note();
  }
  // Adds what changed since the last look.
  void Note() {
    // An unchanged text adds nothing, so a number shown for 60 frames makes one step.
    if (countdown->notificationText != lastText) {
      lastText = countdown->notificationText;
      timeline.push_back({frame, lastText});
    }
    if (wasVisible && !countdown->Visible) timeline.push_back({frame, "hidden"});
    wasVisible = countdown->Visible;
  }

  std::shared_ptr<zorva::IEventAggregator> bus = std::make_shared<zorva::EventAggregator>();
  std::shared_ptr<zorva::EventDispatcher> dispatcher = std::make_shared<zorva::EventDispatcher>();
  std::shared_ptr<zorva::RuntimeAssets> assets = overlay_test::MakeRuntimeAssets();
  overlay_test::BusRecorder recorder{bus};
  // Optional so that a test can destroy the module early. It stands after the bus, dispatcher and
  // assets it is built from and is destroyed before them.
  std::optional<zorva::CountdownInterstitial> countdown{std::in_place, bus, dispatcher, assets};

  int frame = 0;
  std::vector<Step> timeline;
  std::string lastText;
  bool wasVisible = false;
};

TEST_F(CountdownInterstitialTest, EachNumberStaysOneRealSecondAndEmptyPhasesCostNoTime) {
  constexpr int s = kFramesPerSecond;
  const std::string before = "Scope Countdown BeforePause", invoke = "Scope Interstitial Invoke";
  struct Case {
    int warningSeconds, pauseSeconds;
    std::vector<Step> expected;
  } cases[] = {
      {3,
       2,
       {{0, "PauseStartsIn 3"},
        {s, "PauseStartsIn 2"},
        {2 * s, "PauseStartsIn 1"},
        {3 * s, before},
        {3 * s, "AdStartsIn 2"},
        {4 * s, "AdStartsIn 1"},
        {5 * s, invoke},
        {5 * s, "hidden"}}},
      {2,
       0,
       {{0, "PauseStartsIn 2"}, {s, "PauseStartsIn 1"}, {2 * s, before}, {2 * s, invoke}, {2 * s, "hidden"}}},
      {0, 1, {{0, before}, {0, "AdStartsIn 1"}, {s, invoke}, {s, "hidden"}}},
      // Nothing to count: both events and the end within StartCountdown.
      {0, 0, {{0, before}, {0, invoke}, {0, "hidden"}}},
      {-2, -1, {{0, before}, {0, invoke}, {0, "hidden"}}},
  };
  // Real time: the countdown runs on while the game stands still.
  engine::Time::SetTimeScale(0.0f);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.warningSeconds) + ", " + std::to_string(c.pauseSeconds));
    frame = 0;
    timeline.clear();
    // Both texts are cleared, otherwise a first text equal to the last one of the previous case
    // would go unrecorded.
    lastText = countdown->notificationText = "";
    Start(c.warningSeconds, c.pauseSeconds);
    // The extra second would reveal anything that follows the end. For -2 and -1 the sum is
    // negative and no frame runs, so all steps must come from Start.
    Watch(c.warningSeconds + c.pauseSeconds + 1);
    EXPECT_EQ(timeline, c.expected);
    EXPECT_FALSE(countdown->IsCountingDown());
    EXPECT_FALSE(countdown->countdownRoutine);
  }
  // Every countdown above was accepted: a finished one never blocks the next.
  EXPECT_EQ(std::count_if(recorder.lines.begin(), recorder.lines.end(),
                          [](const std::string& l) { return l.starts_with("Warning"); }),
            0);
}

TEST_F(CountdownInterstitialTest, ASecondStartWhileCountingIsRefusedAndTheFirstRunsOn) {
  Start(2, 1);
  Watch(1);
  // Comes at frame 60, with two of the three seconds still to run. The timeline below shows no
  // trace of the 5 and 5.
  countdown->StartCountdown(5, 5);
  EXPECT_EQ(recorder.lines.back(), "Warning CountdownInterstitial: Countdown already in progress.");
  Watch(2);
  EXPECT_EQ(timeline, (std::vector<Step>{{0, "PauseStartsIn 2"},
                                         {60, "PauseStartsIn 1"},
                                         {120, "Scope Countdown BeforePause"},
                                         {120, "AdStartsIn 1"},
                                         {180, "Scope Interstitial Invoke"},
                                         {180, "hidden"}}));
  Start(1, 0);  // idle again: accepted
  EXPECT_TRUE(countdown->IsCountingDown());
}

TEST_F(CountdownInterstitialTest, EveryPlaceholderTakesTheNumberAndOtherTextsShowAsTheyAre) {
  const std::pair<std::string, std::vector<std::string>> cases[] = {
      {"Get ready", {"Get ready", "Get ready"}},
      {"[...]s ([...])", {"2s (2)", "1s (1)"}},
      {"[...][...]", {"22", "11"}},
  };
  // Each text is shown for a two-second warning and no pause: once at the start with 2 and once a
  // second later with 1.
  for (const auto& [text, shown] : cases) {
    SCOPED_TRACE(text);
    countdown->pauseStartsInText = text;
    std::vector<std::string> seen;
    Start(2, 0);
    seen.push_back(countdown->notificationText);
    Watch(1);
    seen.push_back(countdown->notificationText);
    // The last second finishes the countdown, so the next text can start a new one without being
    // refused.
    Watch(1);
    EXPECT_EQ(seen, shown);
    EXPECT_FALSE(countdown->IsCountingDown());
  }
}

TEST_F(CountdownInterstitialTest, ALanguageChangeShowsAtTheNextNumber) {
  Start(2, 0);
  // Stops half a second in, between two numbers, while the text for 2 is showing.
  for (int i = 0; i < kFramesPerSecond / 2; ++i) Frames(1);
  countdown->Localize(LanguageType::German);
  EXPECT_EQ(countdown->notificationText, "PauseStartsIn 2");
  // Brings the total to 90 frames, past the change to 1 at frame 60 and before the end at 120.
  Watch(1);
  EXPECT_EQ(countdown->notificationText, "PauseStartsIn.German 1");
}

TEST_F(CountdownInterstitialTest, ACountdownEndsWithItsModule) {
  Start(1, 1);
  // Destroys the module in its first second, while the dispatcher lives on and frames continue.
  countdown.reset();
  recorder.lines.clear();
  // Three seconds are more than the two the countdown would have needed, so a routine still
  // running would have published by then.
  Frames(3 * kFramesPerSecond);
  EXPECT_TRUE(recorder.lines.empty());
}

}  // namespace
