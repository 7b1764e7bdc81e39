#include "engine/AdMediation.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "common/EngineFixture.hpp"
#include "engine/Application.hpp"
#include "engine/Component.hpp"
#include "engine/Engine.hpp"
#include "engine/Gui.hpp"
#include "engine/Input.hpp"
#include "engine/Reflection.hpp"
#include "engine/Time.hpp"
#include "engine/World.hpp"

namespace {

using engine::AdType;
using engine::GuiCommand;
using engine::ShowStyle;
using engine::StandInAdMediation;
using Strings = std::vector<std::string>;

// The game's own GUI, drawn by a scene component.
class Hud : public engine::Component {
 public:
  void GuiPass() override { engine::Gui::Box({0, 0, 100, 20}, "HUD", {}); }
};

// Notes every callback of a plugin, in arrival order.
class Heard {
 public:
  // Each handler is registered with this object as its owner and writes to its list, so the object
  // must stay in place for as long as the plugin can raise callbacks. Arguments are folded into
  // the text: a reward of 1.0 named reward becomes "rewarded finished 1 reward".
  explicit Heard(engine::AdMediation& plugin) {
    Note(plugin.onInitializationFinished, "initialized");
    Note(plugin.onInterstitialLoaded, "interstitial loaded");
    Note(plugin.onInterstitialFailedToLoad, "interstitial failed to load");
    Note(plugin.onInterstitialShown, "interstitial shown");
    Note(plugin.onInterstitialClosed, "interstitial closed");
    plugin.onRewardedVideoLoaded.Add(this, [this](bool precache) {
      names.push_back(std::string("rewarded loaded") + (precache ? " (precache)" : ""));
    });
    Note(plugin.onRewardedVideoFailedToLoad, "rewarded failed to load");
    Note(plugin.onRewardedVideoShown, "rewarded shown");
    plugin.onRewardedVideoFinished.Add(this, [this](double amount, const std::string& name) {
      names.push_back("rewarded finished " + std::to_string(static_cast<int>(amount)) + " " + name);
    });
    plugin.onRewardedVideoClosed.Add(this, [this](bool finished) {
      names.push_back(finished ? "rewarded closed finished" : "rewarded closed");
    });
    Note(plugin.onBannerLoaded, "banner loaded");
    Note(plugin.onBannerFailedToLoad, "banner failed to load");
    Note(plugin.onBannerShown, "banner shown");
  }
  // The names, leaving out the loads that go on meanwhile.
  Strings WithoutLoads() const {
    // The filter looks for "loaded", so "rewarded loaded (precache)" is dropped while
    // "interstitial failed to load" stays in the list.
    Strings out;
    for (const auto& n : names)
      if (n.find("loaded") == std::string::npos) out.push_back(n);
    return out;
  }
  Strings names;

 private:
  void Note(engine::AdCallback<>& callback, const std::string& name) {
    callback.Add(this, [this, name] { names.push_back(name); });
  }
};

class StandInAdMediationTest : public testing_support::EngineTest {
 protected:
  // The members are ready before this body runs, so the engine gets the plugin with the fixed
  // timings below in place of the one it started with.
  StandInAdMediationTest() { engine_.SetAdMediation(plugin); }

  // Runs frames for about `seconds` of real time.
  void RunFor(double seconds) { Frames(static_cast<int>(std::lround(seconds / kStep))); }
  // Initializes with `mask` and waits until the loads are done.
  void InitializeAndLoad(int mask = AdType::All) {
    plugin->Initialize("key", mask);
    // At 60 frames a second this is 126 frames, just past the 2 s a load takes. Clearing the list
    // afterwards leaves out the start-up callbacks, so a test compares what its own show causes.
    RunFor(2.1);
    heard.names.clear();
  }
  const GuiCommand* Drawn(const std::string& text) { return engine_.gui().Find(text); }
  float Width() { return static_cast<float>(engine::Screen::width()); }
  float Height() { return static_cast<float>(engine::Screen::height()); }

  // Loads never fail unless a test says so.
  std::shared_ptr<StandInAdMediation> plugin =
      std::make_shared<StandInAdMediation>(StandInAdMediation::Options{
          .loadSeconds = 2.0f, .retrySeconds = 5.0f, .failOneIn = 0, .videoSeconds = 5.0f, .faults = {}});
  Heard heard{*plugin};
};

TEST_F(StandInAdMediationTest, EachRequestedTypeLoadsAMomentAfterInitialize) {
  struct Case {
    const char* name;
    int mask;
    Strings loaded;
  } cases[] = {
      {"every type", AdType::All, {"interstitial loaded", "banner loaded", "rewarded loaded"}},
      {"interstitials", AdType::Interstitial, {"interstitial loaded"}},
      {"banners and videos", AdType::Banner | AdType::RewardedVideo, {"banner loaded", "rewarded loaded"}},
      {"medium rectangles", AdType::MediumRectangle, {}},  // never served
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A plugin ignores a second Initialize, so each mask needs a new one. It is built from the
    // options of the plugin it replaces, which are read before the pointer is reassigned.
    plugin = std::make_shared<StandInAdMediation>(plugin->options);
    engine_.SetAdMediation(plugin);
    Heard fresh(*plugin);
    plugin->Initialize("key", c.mask);
    EXPECT_TRUE(fresh.names.empty());  // callbacks wait for the engine's frame
    Frames(1);
    EXPECT_EQ(fresh.names, Strings{"initialized"});
    // 114 more frames bring the total to 115, about 1.92 s, so nothing may have loaded yet. The
    // next 12 frames reach about 2.12 s, past the 2 s load time.
    RunFor(1.9);
    EXPECT_EQ(fresh.names.size(), 1u);
    RunFor(0.2);
    fresh.names.erase(fresh.names.begin());
    EXPECT_EQ(fresh.names, c.loaded);
    for (int type : {AdType::Interstitial, AdType::Banner, AdType::RewardedVideo, AdType::MediumRectangle})
      EXPECT_EQ(plugin->IsLoaded(type), (c.mask & type) != 0 && type != AdType::MediumRectangle) << type;
  }
}

TEST_F(StandInAdMediationTest, AFailedLoadIsReportedAndTriedAgainLater) {
  plugin->options.failOneIn = 1;  // every draw fails
  plugin->Initialize("key", AdType::Interstitial);
  RunFor(2.1);
  EXPECT_EQ(heard.names, (Strings{"initialized", "interstitial failed to load"}));
  EXPECT_FALSE(plugin->IsLoaded(AdType::Interstitial));
  // Changed before the retry is due, so the second attempt can succeed without a new Initialize.
  plugin->options.failOneIn = 0;
  // The failure came at about 2 s, so the retry is due at about 7 s. These frames end at 6.9 s,
  // still with two callbacks heard, and the next 0.3 s passes the mark.
  RunFor(4.8);  // the retry is 5 s after the failure
  EXPECT_EQ(heard.names.size(), 2u);
  RunFor(0.3);
  EXPECT_EQ(heard.names.back(), "interstitial loaded");
  EXPECT_TRUE(plugin->IsLoaded(AdType::Interstitial));
}

TEST_F(StandInAdMediationTest, TheInterstitialCoversTheGameUntilItsCloseButton) {
  world().CreateObject("hud").AddComponent<Hud>();
  InitializeAndLoad();
  EXPECT_TRUE(plugin->Show(ShowStyle::Interstitial));
  EXPECT_FALSE(plugin->IsLoaded(AdType::Interstitial));  // used up
  EXPECT_TRUE(heard.names.empty());
  Frames(1);
  EXPECT_EQ(heard.names, Strings{"interstitial shown"});
  const auto& pass = engine_.gui().lastPass();
  ASSERT_GE(pass.size(), 2u);
  EXPECT_EQ(pass[0].text, "HUD");  // the game first, the ad over it
  EXPECT_EQ(pass[1].kind, GuiCommand::Kind::Box);
  EXPECT_EQ(pass[1].rect, (engine::Rect{0, 0, Width(), Height()}));
  ASSERT_NE(Drawn("Advertisement"), nullptr);
  ASSERT_NE(Drawn("Close ad"), nullptr);
  EXPECT_EQ(Drawn("Close ad")->kind, GuiCommand::Kind::Button);
  EXPECT_FALSE(plugin->Show(ShowStyle::RewardedVideo));  // one full-screen ad at a time

  // The click is matched by the button's text and takes effect in the next frame, which also
  // raises the closed callback.
  engine_.input().QueueGuiClick("Close ad");
  Frames(1);
  EXPECT_EQ(heard.names, (Strings{"interstitial shown", "interstitial closed"}));
  EXPECT_FALSE(plugin->IsInterstitialShowing());
  Frames(1);  // the pass with the click still drew it
  EXPECT_EQ(Drawn("Advertisement"), nullptr);

  RunFor(2.1);  // the next one loads after the show
  EXPECT_EQ(heard.names.back(), "interstitial loaded");
  EXPECT_TRUE(plugin->Show(ShowStyle::Interstitial));
}

// One plugin serves both rows, so the second also checks that a video can be shown again after a
// skip. Skipping gives a close with finished false and no reward; watching past 5 s gives the
// reward first and then a close with finished true.
TEST_F(StandInAdMediationTest, ARewardedVideoIsSkippedOrWatchedToTheEnd) {
  struct Case {
    const char* name;
    double watchSeconds;
    const char* button;
    Strings heard;
  } cases[] = {
      {"skipped", 1.0, "Skip video", {"rewarded shown", "rewarded closed"}},
      {"watched",
       5.1,
       "Close video",
       {"rewarded shown", "rewarded finished 1 reward", "rewarded closed finished"}},
  };
  InitializeAndLoad(AdType::RewardedVideo);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunFor(2.1);  // a video is loaded (again)
    heard.names.clear();
    ASSERT_TRUE(plugin->Show(ShowStyle::RewardedVideo));
    Frames(1);
    // One frame in, about 4.98 s are left and the label still says 5, so the countdown rounds up.
    EXPECT_NE(Drawn("Reward in 5 s"), nullptr);
    RunFor(c.watchSeconds);
    ASSERT_NE(Drawn(c.button), nullptr);
    EXPECT_EQ(Drawn(c.watchSeconds < 5 ? "Close video" : "Skip video"), nullptr);
    engine_.input().QueueGuiClick(c.button);
    Frames(1);
    EXPECT_EQ(heard.WithoutLoads(), c.heard);
    EXPECT_FALSE(plugin->IsRewardedShowing());
    // Longer than the whole 5 s video, so a reward still pending from a skipped one would turn up
    // in the second comparison.
    RunFor(6.0);  // a skipped video never pays later
    EXPECT_EQ(Drawn("Rewarded video"), nullptr);
    EXPECT_EQ(heard.WithoutLoads(), c.heard);
  }
}

TEST_F(StandInAdMediationTest, TheVideosCountdownFollowsRealTime) {
  InitializeAndLoad(AdType::RewardedVideo);
  plugin->Show(ShowStyle::RewardedVideo);
  engine::Time::SetTimeScale(0.0f);  // the game is paused under an ad
  Frames(1);
  EXPECT_NE(Drawn("Reward in 5 s"), nullptr);
  // 121 frames have now run, about 2.02 s, which leaves 2.98 s and reads as 3. The next 180 frames
  // pass 5 s, and the reward is paid then, without waiting for the close button.
  RunFor(2.0);
  EXPECT_NE(Drawn("Reward in 3 s"), nullptr);
  RunFor(3.0);
  EXPECT_NE(Drawn("Reward earned"), nullptr);
  EXPECT_EQ(heard.names.back(), "rewarded finished 1 reward");
}

TEST_F(StandInAdMediationTest, TheBannerIsAStripAlongTheBottomWhileShown) {
  plugin->Initialize("key", AdType::Banner);
  EXPECT_FALSE(plugin->Show(ShowStyle::BannerBottom));  // not loaded yet
  RunFor(2.1);
  heard.names.clear();
  EXPECT_TRUE(plugin->Show(ShowStyle::BannerBottom));
  // A second Show of a visible banner returns true as well, but the list below must hold one shown
  // callback.
  EXPECT_TRUE(plugin->Show(ShowStyle::BannerBottom));  // already up: not shown twice
  Frames(1);
  EXPECT_EQ(heard.names, Strings{"banner shown"});
  const GuiCommand* banner = Drawn("Banner advertisement");
  ASSERT_NE(banner, nullptr);
  EXPECT_EQ(banner->rect.y + banner->rect.height, Height());
  EXPECT_EQ(banner->rect.width, Width());
  EXPECT_LT(banner->rect.height, Height() / 4);

  plugin->Hide(AdType::Banner);
  Frames(1);
  EXPECT_EQ(Drawn("Banner advertisement"), nullptr);
  EXPECT_TRUE(plugin->IsLoaded(AdType::Banner));  // the banner stays loaded
  EXPECT_EQ(heard.names, Strings{"banner shown"});
}

TEST_F(StandInAdMediationTest, NothingShowsBeforeInitializeOrForAStyleItDoesNotKnow) {
  for (int style : {ShowStyle::Interstitial, ShowStyle::BannerBottom, ShowStyle::RewardedVideo})
    EXPECT_FALSE(plugin->Show(style)) << style;
  InitializeAndLoad();
  // With all types requested and their loads done, a refusal here comes from the style number
  // itself.
  EXPECT_FALSE(plugin->Show(8));
  EXPECT_FALSE(plugin->Show(0));
  Frames(1);
  EXPECT_TRUE(heard.names.empty());
  EXPECT_TRUE(engine_.gui().lastPass().empty());
}

TEST_F(StandInAdMediationTest, ASecondInitializeIsIgnoredWithAWarning) {
  plugin->Initialize("key", AdType::Interstitial);
  // The first mask stands: although this call asks for all types, no banner or video load is heard
  // later.
  plugin->Initialize("key", AdType::All);
  RunFor(2.1);
  EXPECT_EQ(heard.names, (Strings{"initialized", "interstitial loaded"}));
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning, "already initialized"));
}

TEST_F(StandInAdMediationTest, AFailingHandlerDoesNotStopTheFrameOrTheOtherCallbacks) {
  // Added after the Heard object's handler, this one throws when the callback is raised. The load
  // heard about 2 s later shows that frames and callbacks went on.
  plugin->onInitializationFinished.Add(this, [] { throw std::runtime_error("boom"); });
  plugin->Initialize("key", AdType::Interstitial);
  RunFor(2.1);
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Error, "Ad mediation callback failed: boom"));
  EXPECT_EQ(heard.names.back(), "interstitial loaded");
}

}  // namespace

TEST_F(StandInAdMediationTest, EachFaultChangesWhatTheAdsReport) {
  using Faults = StandInAdMediation::Faults;
  // Each row gives the callbacks expected, in order, for one interstitial and one video under a
  // single fault. The first row is the normal sequence to compare with. The two reward faults
  // change only the video. The lists hold order and not time, so double-close and late-callback
  // expect the same names.
  struct Case {
    const char* name;
    Faults faults;
    Strings interstitial, video;  // heard for a closed interstitial and a video watched to the end
  } cases[] = {
      {"none",
       {},
       {"interstitial shown", "interstitial closed"},
       {"rewarded shown", "rewarded finished 1 reward", "rewarded closed finished"}},
      {"double-close",
       {.doubleClose = true},
       {"interstitial shown", "interstitial closed", "interstitial closed"},
       {"rewarded shown", "rewarded finished 1 reward", "rewarded closed finished",
        "rewarded closed finished"}},
      {"double-reward",
       {.doubleReward = true},
       {"interstitial shown", "interstitial closed"},
       {"rewarded shown", "rewarded finished 1 reward", "rewarded finished 1 reward",
        "rewarded closed finished"}},
      {"reward-after-close",
       {.rewardAfterClose = true},
       {"interstitial shown", "interstitial closed"},
       {"rewarded shown", "rewarded closed finished", "rewarded finished 1 reward"}},
      {"close-without-show",
       {.closeWithoutShow = true},
       {"interstitial closed"},
       {"rewarded finished 1 reward", "rewarded closed finished"}},
      {"begin-twice",
       {.beginTwice = true},
       {"interstitial shown", "interstitial shown", "interstitial closed"},
       {"rewarded shown", "rewarded shown", "rewarded finished 1 reward", "rewarded closed finished"}},
      {"late-callback",  // the close once more, 3 s later
       {.lateCallback = true},
       {"interstitial shown", "interstitial closed", "interstitial closed"},
       {"rewarded shown", "rewarded finished 1 reward", "rewarded closed finished",
        "rewarded closed finished"}},
  };
  InitializeAndLoad();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The same plugin runs all rows, so the faults are replaced as a whole and none carries over
    // from the row before.
    plugin->options.faults = c.faults;
    RunFor(2.1);  // both loaded (again)
    heard.names.clear();
    ASSERT_TRUE(plugin->Show(ShowStyle::Interstitial));
    Frames(1);
    engine_.input().QueueGuiClick("Close ad");
    Frames(1);
    // Outlasts the 3 s delay of the late callback, so it lands in this ad's list and not in the
    // video's.
    RunFor(3.1);
    EXPECT_EQ(heard.WithoutLoads(), c.interstitial);

    RunFor(2.1);
    heard.names.clear();
    ASSERT_TRUE(plugin->Show(ShowStyle::RewardedVideo));
    // 306 frames take the video past its 5 s, so the close button is there to click and the reward
    // has been earned.
    RunFor(5.1);
    engine_.input().QueueGuiClick("Close video");
    Frames(1);
    RunFor(3.1);
    EXPECT_EQ(heard.WithoutLoads(), c.video);
  }
}

TEST(StandInAdFaults, AListOfNamesSetsThoseFaultsAndAnUnknownWordIsNamed) {
  using Faults = StandInAdMediation::Faults;
  struct Case {
    const char* list;
    Faults faults;
  } cases[] = {
      {"double-close", {.doubleClose = true}},
      {"double-reward,reward-after-close", {.doubleReward = true, .rewardAfterClose = true}},
      {"close-without-show,begin-twice,late-callback",
       {.closeWithoutShow = true, .beginTwice = true, .lateCallback = true}},
  };
  for (const Case& c : cases) EXPECT_EQ(StandInAdMediation::ParseFaults(c.list), c.faults) << c.list;
  // A trailing comma, different letter case or one unknown name after a known one makes the whole
  // list fail.
  for (const char* bad : {"", "double-close,", "Double-Close", "double-close,triple-close"}) {
    SCOPED_TRACE(bad);
    try {
      StandInAdMediation::ParseFaults(bad);
      ADD_FAILURE() << "accepted";
    } catch (const std::invalid_argument& e) {
      // Takes the text after the last comma, or the whole list when there is none, because npos +
      // 1 wraps to 0. For "double-close,triple-close" the comma is at 12, so the word is
      // "triple-close".
      const std::string word = std::string(bad).substr(std::string(bad).rfind(',') + 1);
      EXPECT_NE(std::string(e.what()).find("'" + word + "' is not an ad fault"), std::string::npos)
          << e.what();
    }
  }
}
