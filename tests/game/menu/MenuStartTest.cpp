// What the start-up and menu scenes do as they start: the text language
// from the SDK, then the menu; the menu's interstitial by platform.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/Assets.hpp"
#include "engine/Localization.hpp"
#include "engine/Scenes.hpp"
#include "game/menu/MenuFixture.hpp"
#include "zorva/factory/BootstrapFactory.hpp"
#include "zorva/kernel/Enums.hpp"
#include "zorva/settings/BootstrapSettings.hpp"
#include "zorva/settings/RuntimeSettings.hpp"

namespace {

using zorva::LanguageType;
using zorva::PlatformType;

class LocalizationSettingTest : public menu_test::MenuTest {};

TEST_F(LocalizationSettingTest, TheSdkLanguagePicksTheTextLanguageThenTheMenuLoads) {
  struct Case {
    LanguageType sdk;
    const char* text;
  };
  const Case cases[] = {{LanguageType::Russian, "Russian"},   {LanguageType::Turkish, "Turkish"},
                        {LanguageType::English, "English"},   {LanguageType::German, "English"},
                        {LanguageType::Ukrainian, "English"}, {LanguageType::Japanese, "English"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    zorva::ZorvaSDK::Language()->SetCurrent(c.sdk);
    engine::Localization::Current().SetLanguage(std::string(c.text) == "Russian" ? "Turkish" : "Russian");
    LoadScene(R"({"objects": [{"components": [{"type": "LocalizationSetting"}]}]})", "Startup");
    Frames(1);
    EXPECT_EQ(engine::Localization::Current().language(), c.text);
    EXPECT_EQ(engine::SceneManager::activeSceneName(), "Menu");
    EXPECT_NE(world().Find("MenuMarker"), nullptr);
  }
}

// The program's factory, but the platform module reports `platform`.
class PlatformFactory final : public zorva::IBootstrapFactory {
 public:
  PlatformFactory(std::shared_ptr<zorva::BootstrapFactory> inner, PlatformType platform)
      : inner(std::move(inner)), platform(platform) {}

  std::shared_ptr<zorva::IPlatform> CreatePlatform() override {
    inner->CreatePlatform();
    auto named = std::make_shared<NamedPlatform>(platform);
    inner->dependencyContainer().Register<zorva::IPlatform>(named);  // for the modules built later
    return named;
  }
  std::shared_ptr<zorva::IPauseTemplate> ResolvePauseTemplate() override {
    return inner->ResolvePauseTemplate();
  }
  std::shared_ptr<zorva::IRewardsTemplate> ResolveRewardsTemplate() override {
    return inner->ResolveRewardsTemplate();
  }
  std::shared_ptr<zorva::IDependencyContainer> CreateDependencyContainer() override {
    return inner->CreateDependencyContainer();
  }
  std::shared_ptr<zorva::IEventAggregator> CreateEventAggregator() override {
    return inner->CreateEventAggregator();
  }
  std::shared_ptr<zorva::IEventDispatcher> CreateEventDispatcher() override {
    return inner->CreateEventDispatcher();
  }
  std::shared_ptr<zorva::ILogger> CreateLogger() override { return inner->CreateLogger(); }
  std::shared_ptr<zorva::IPauseEvents> CreatePauseEvents() override { return inner->CreatePauseEvents(); }
  std::shared_ptr<zorva::OverlayWrapper> CreateOverlay() override { return inner->CreateOverlay(); }
  void CreateJSCallbacks() override { inner->CreateJSCallbacks(); }
  std::shared_ptr<zorva::IAds> CreateAds() override { return inner->CreateAds(); }
  std::shared_ptr<zorva::IAnalytics> CreateAnalytics() override { return inner->CreateAnalytics(); }
  std::shared_ptr<zorva::IAudio> CreateAudio() override { return inner->CreateAudio(); }
  std::shared_ptr<zorva::IDevice> CreateDevice() override { return inner->CreateDevice(); }
  std::shared_ptr<zorva::IFlags> CreateFlags() override { return inner->CreateFlags(); }
  std::shared_ptr<zorva::ILanguage> CreateLanguage() override { return inner->CreateLanguage(); }
  std::shared_ptr<zorva::IPlayer> CreatePlayer() override { return inner->CreatePlayer(); }
  std::shared_ptr<zorva::IPrefs> CreatePrefs() override { return inner->CreatePrefs(); }
  std::shared_ptr<zorva::IRemote> CreateRemote() override { return inner->CreateRemote(); }
  std::shared_ptr<zorva::ISocials> CreateSocials() override { return inner->CreateSocials(); }
  std::shared_ptr<zorva::ITime> CreateTime() override { return inner->CreateTime(); }

 private:
  class NamedPlatform final : public zorva::IPlatform {
   public:
    explicit NamedPlatform(PlatformType type) : type(type) {}
    bool IsAdsAvailable() const override { return true; }
    bool IsBannerAvailable() const override { return true; }
    bool IsInterstitialAvailable() const override { return true; }
    bool IsRewardedAvailable() const override { return true; }
    bool IsCombineAdsAvailable() const override { return false; }
    bool IsShareGameAvailable() const override { return false; }
    bool IsSuggestGamesAvailable() const override { return false; }
    PlatformType Current() const override { return type; }

   private:
    PlatformType type;
  };

  std::shared_ptr<zorva::BootstrapFactory> inner;
  PlatformType platform;
};

class ShowADSTest : public menu_test::MenuTest {
 protected:
  ShowADSTest() : MenuTest(MenuOptions(), /*startSdk=*/false) {}

  // Starts the SDK as the program does, on `platform`.
  void StartSdkOn(PlatformType platform) {
    auto settings = engine::Assets::Load<zorva::BootstrapSettings>("ZorvaSDK/BootstrapSettings");
    auto runtimeSettings = engine::Assets::Load<zorva::RuntimeSettings>("ZorvaSDK/RuntimeSettings");
    ASSERT_TRUE(settings && runtimeSettings);
    auto mapping = settings->GetPlatformMapping(PlatformType::Android_Generic);
    ASSERT_TRUE(mapping);
    mapping->OverrideAds(zorva::AdsProvider::Appodeal);
    auto inner = std::make_shared<zorva::BootstrapFactory>(mapping, settings->RuntimeAssets, runtimeSettings);
    zorva::ZorvaSDK::Initialize(std::make_shared<PlatformFactory>(inner, platform), mapping);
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
    zorva::ZorvaSDK::Shutdown();
    engine_.store().DeleteAll();
    plugin->showCalls.clear();
    StartSdkOn(c.platform);
    plugin->SetLoaded(engine::AdType::Interstitial, true);
    if (c.adsKey) zorva::ZorvaSDK::Prefs()->SetInt("ads", 1, true);
    LoadScene(R"({"objects": [{"components": [{"type": "ShowADS"}]}]})", "Menu");
    Frames(1);
    EXPECT_EQ(plugin->showCalls.size(), c.requested ? 1u : 0u);
  }
}

TEST_F(ShowADSTest, TheProgramsOwnPlatformAlwaysAsks) {
  zorva::Bootstrap::Initialize();
  plugin->SetLoaded(engine::AdType::Interstitial, true);
  LoadScene(R"({"objects": [{"components": [{"type": "ShowADS"}]}]})", "Menu");
  Frames(1);
  EXPECT_EQ(plugin->showCalls, std::vector<int>{engine::ShowStyle::Interstitial});
}

}  // namespace
