/*
 * Checks the callback lists that ad plugins share and the scripted plugin that tests steer by
 * hand. Handlers are added under an owner's address, run when a callback is raised, and leave
 * together when that owner is removed. The scripted plugin answers from the loaded flags a test
 * sets and records the calls it receives, while raising callbacks is left to the test. The
 * engine's own slot for a plugin is checked first.
 */
#include "engine/AdMediation.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

#include "common/EngineFixture.hpp"
#include "engine/Engine.hpp"

namespace {

using engine::ScriptedAdMediation;
using engine::StandInAdMediation;
using Strings = std::vector<std::string>;

class AdMediationTest : public testing_support::EngineTest {};

TEST_F(AdMediationTest, TheEngineStartsWithTheStandInAndTakesAnother) {
  EXPECT_NE(dynamic_cast<StandInAdMediation*>(&engine_.adMediation()), nullptr);
  auto scripted = std::make_shared<ScriptedAdMediation>();
  engine_.SetAdMediation(scripted);
  EXPECT_EQ(&engine_.adMediation(), scripted.get());
  // Refusing null must leave the current plugin in place, which the next line checks.
  EXPECT_THROW(engine_.SetAdMediation(nullptr), std::invalid_argument);
  EXPECT_EQ(engine_.sharedAdMediation(), scripted);
}

TEST_F(AdMediationTest, HandlersRunInTheirOrderAndLeaveWithTheirOwner) {
  ScriptedAdMediation plugin;
  Strings heard;
  int first = 0, second = 0;
  plugin.onInterstitialClosed.Add(&first, [&] { heard.push_back("first"); });
  plugin.onInterstitialClosed.Add(&second, [&] { heard.push_back("second"); });
  plugin.onInterstitialClosed.Add(&first, {});  // an empty handler is not kept
  plugin.onRewardedVideoFinished.Add(&first, [&](double amount, const std::string& name) {
    heard.push_back("finished " + std::to_string(static_cast<int>(amount)) + " " + name);
  });
  plugin.onBannerShown.Add(&second, [&] { heard.push_back("banner"); });
  // Two closed handlers, one finished and one banner make four; the empty one adds nothing.
  EXPECT_EQ(plugin.HandlerCount(), 4u);

  plugin.onInterstitialClosed.Raise();
  plugin.onRewardedVideoFinished.Raise(3.0, "gems");
  EXPECT_EQ(heard, (Strings{"first", "second", "finished 3 gems"}));

  // Removal goes by owner across all callbacks: the first owner loses its closed and finished
  // handlers, and the second keeps closed and banner.
  plugin.RemoveHandlers(&first);
  EXPECT_EQ(plugin.HandlerCount(), 2u);
  heard.clear();
  plugin.onInterstitialClosed.Raise();
  plugin.onRewardedVideoFinished.Raise(1.0, "reward");
  plugin.onBannerShown.Raise();
  EXPECT_EQ(heard, (Strings{"second", "banner"}));
}

TEST_F(AdMediationTest, AHandlerRemovedDuringARaiseStillHearsThatRaise) {
  ScriptedAdMediation plugin;
  int first = 0, second = 0;
  plugin.onBannerExpired.Add(&first, [&] {
    ++first;
    plugin.RemoveHandlers(&second);
  });
  plugin.onBannerExpired.Add(&second, [&] { ++second; });
  // In the first raise the second handler still runs although the first has just removed it; in
  // the second raise it is gone. That gives 2 and 1.
  plugin.onBannerExpired.Raise();
  plugin.onBannerExpired.Raise();
  EXPECT_EQ(first, 2);
  EXPECT_EQ(second, 1);
}

TEST_F(AdMediationTest, TheScriptedPluginDoesOnlyWhatTheTestSays) {
  ScriptedAdMediation plugin;
  int events = 0;
  plugin.onInitializationFinished.Add(&events, [&] { ++events; });
  plugin.onInterstitialLoaded.Add(&events, [&] { ++events; });
  plugin.Initialize("key", engine::AdType::All);
  plugin.SetLoaded(engine::AdType::Interstitial | engine::AdType::Banner, true);
  plugin.SetLoaded(engine::AdType::Banner, false);
  struct Case {
    int style;
    bool shown;
  } cases[] = {{engine::ShowStyle::Interstitial, true},
               {engine::ShowStyle::BannerBottom, false},
               {engine::ShowStyle::RewardedVideo, false},
               {64, false}};
  for (const Case& c : cases) EXPECT_EQ(plugin.Show(c.style), c.shown) << c.style;
  plugin.Hide(engine::AdType::Banner);
  EXPECT_EQ(events, 0);                                        // it raises nothing on its own
  EXPECT_TRUE(plugin.IsLoaded(engine::AdType::Interstitial));  // a show does not use it up
  EXPECT_EQ(plugin.initializeCalls, (std::vector<ScriptedAdMediation::InitializeCall>{{"key", 15}}));
  // Refused shows are recorded too, so all four styles appear here though only the first returned
  // true.
  EXPECT_EQ(plugin.showCalls, (std::vector<int>{1, 2, 32, 64}));
  EXPECT_EQ(plugin.hideCalls, std::vector<int>{2});
}

}  // namespace
