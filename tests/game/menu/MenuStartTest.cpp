// What the start-up and menu scenes do as they start: the text language
// from the SDK, then the menu; the menu's interstitial by platform.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/Engine.hpp"
#include "engine/KeyValueStore.hpp"
#include "engine/Localization.hpp"
#include "engine/Scenes.hpp"
#include "engine/World.hpp"
#include "game/SdkOnPlatform.hpp"
#include "game/menu/MenuFixture.hpp"
#include "zorva/kernel/Enums.hpp"

namespace {

using zorva::LanguageType;
using zorva::PlatformType;

// Runs the two components that act as the start-up and menu scenes start, LocalizationSetting and
// ShowADS, each alone in a one-object scene. The language test uses the SDK the fixture has
// started, while the ad tests hold the SDK back so that they can pick its platform first. Results
// are read from the engine's language, the active scene and the scripted plugin's list of show
// calls.
class LocalizationSettingTest : public menu_test::MenuTest {};

TEST_F(LocalizationSettingTest, TheSdkLanguagePicksTheTextLanguageThenTheMenuLoads) {
  struct Case {
    LanguageType sdk;
    const char* text;
  };
  const Case cases[] = {{LanguageType::Russian, "Russian"},     {LanguageType::Turkish, "Turkish"},
                        {LanguageType::English, "English"},     {LanguageType::German, "German"},
                        {LanguageType::Ukrainian, "Ukrainian"}, {LanguageType::Japanese, "Japanese"},
                        {LanguageType::Hindi, "Hindi"},         {LanguageType::French, "French"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    zorva::ZorvaSDK::Language()->SetCurrent(c.sdk);
    // Begins in a language other than the expected one: Turkish for the Russian case, Russian for
    // the others. A component that did nothing would fail every case.
    engine::Localization::Current().SetLanguage(std::string(c.text) == "Russian" ? "Turkish" : "Russian");
    LoadScene(R"({"objects": [{"components": [{"type": "LocalizationSetting"}]}]})", "Startup");
    Frames(1);
    EXPECT_EQ(engine::Localization::Current().language(), c.text);
    EXPECT_EQ(engine::SceneManager::activeSceneName(), "Menu");
    // The marker stands in the small Menu scene the fixture writes, so finding it shows that the
    // scene's objects were loaded too.
    EXPECT_NE(world().Find("MenuMarker"), nullptr);
  }
}

class ShowADSTest : public menu_test::MenuTest {
 protected:
  ShowADSTest() : MenuTest(MenuOptions(), /*startSdk=*/false) {}

  void StartSdkOn(PlatformType platform) {
    testing_support::StartSdkOnPlatform(platform);
    ASSERT_EQ(zorva::ZorvaSDK::Platform()->Current(), platform);
  }
};

TEST_F(ShowADSTest, TheMenuAsksForAnInterstitialExceptOnVKontakteWithoutTheAdsKey) {
  struct Case {
    PlatformType platform;
    bool adsKey;
    bool requested;
  };
  const Case cases[] = {{PlatformType::Android_Generic, false, true},
                        {PlatformType::Android_Generic, true, true},
                        {PlatformType::Web_VKontakte, false, false},
                        {PlatformType::Web_VKontakte, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << zorva::EnumName(c.platform) << (c.adsKey ? " with" : " without")
                                    << " the ads key");
    // Each case needs a clean start: the key set in the second case would otherwise still be there
    // for the third, which expects no request, and showCalls would keep counting.
    zorva::ZorvaSDK::Shutdown();
    engine_.store().DeleteAll();
    plugin->showCalls.clear();
    StartSdkOn(c.platform);
    // With an ad ready, an empty showCalls means that ShowADS did not ask, not that there was
    // nothing to show.
    plugin->SetLoaded(engine::AdType::Interstitial, true);
    if (c.adsKey) zorva::ZorvaSDK::Prefs()->SetInt("ads", 1, true);
    LoadScene(R"({"objects": [{"components": [{"type": "ShowADS"}]}]})", "Menu");
    Frames(1);
    EXPECT_EQ(plugin->showCalls.size(), c.requested ? 1u : 0u);
  }
}

TEST_F(ShowADSTest, TheProgramsOwnPlatformAlwaysAsks) {
  // No platform is chosen here and no ads key is set, yet one interstitial is expected.
  zorva::Bootstrap::Initialize();
  plugin->SetLoaded(engine::AdType::Interstitial, true);
  LoadScene(R"({"objects": [{"components": [{"type": "ShowADS"}]}]})", "Menu");
  Frames(1);
  EXPECT_EQ(plugin->showCalls, std::vector<int>{engine::ShowStyle::Interstitial});
}

}  // namespace
