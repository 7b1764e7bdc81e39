/*
 * Checks how a platform's mapping is picked, which values new settings start with, and what the
 * game's own assets hold. The first two tests work on objects built in memory and need no engine,
 * while the ShippedSettingsTest ones load assets by path through the engine fixture. The lookup
 * test compares mappings by pointer, so it shows which object was chosen and not merely that an
 * equal one was.
 */
#include <gtest/gtest.h>

#include "common/EngineFixture.hpp"
#include "engine/Assets.hpp"
#include "engine/Engine.hpp"
#include "zorva/pause/PauseTemplate.hpp"
#include "zorva/settings/BootstrapSettings.hpp"
#include "zorva/settings/PlatformMapping.hpp"
#include "zorva/settings/RuntimeAssets.hpp"
#include "zorva/settings/RuntimeSettings.hpp"

namespace {

using zorva::PlatformType;

// Sets just the two fields the lookup test tells mappings apart by; the rest keep their initial
// values.
std::shared_ptr<zorva::PlatformMapping> Mapping(PlatformType type, zorva::AdsProvider ads) {
  auto m = std::make_shared<zorva::PlatformMapping>();
  m->platformType = type;
  m->adsProvider = ads;
  return m;
}

TEST(RuntimeAssets, TheFirstMatchingMappingWinsElseTheFirstOfTheList) {
  zorva::RuntimeAssets assets;
  // With no profiles there is no first one to fall back on, so the answer is null and callers must
  // be ready for it.
  EXPECT_EQ(assets.GetPlatformMapping(PlatformType::Android_Generic), nullptr);
  auto web = Mapping(PlatformType::Web_Generic, zorva::AdsProvider::None);
  auto android1 = Mapping(PlatformType::Android_Generic, zorva::AdsProvider::AdMob);
  auto android2 = Mapping(PlatformType::Android_Generic, zorva::AdsProvider::CAS);
  // The order matters: android1 and android2 share a platform, so only their places in the list
  // decide between them, and web stands first to serve as the fallback.
  assets.platformProfiles = {web, android1, android2};
  EXPECT_EQ(assets.GetPlatformMapping(PlatformType::Android_Generic), android1);
  // No profile is for iOS, so the front of the list is returned although its platform differs.
  EXPECT_EQ(assets.GetPlatformMapping(PlatformType::IOS_Generic), web);

  zorva::BootstrapSettings settings;
  EXPECT_EQ(settings.GetActiveMapping(), nullptr);
  // The copied asset still points to the same mappings, which is why the pointer comparisons below
  // hold.
  settings.RuntimeAssets = std::make_shared<zorva::RuntimeAssets>(assets);
  settings.RuntimePlatform = PlatformType::Android_Generic;
  EXPECT_EQ(settings.GetActiveMapping(), android1);
  EXPECT_EQ(settings.GetPlatformMapping(PlatformType::Web_Generic), web);
}

TEST(RuntimeSettings, ANewAssetHasTheDocumentedInitialValues) {
  const zorva::RuntimeSettings s;
  EXPECT_TRUE(s.PausePopupAfterCountdown);
  EXPECT_TRUE(s.EditorLogger);
  EXPECT_EQ(s.WebLogoType, zorva::WebLogoType::ThreeJs);
  EXPECT_EQ(s.PrefsContainerTags, std::vector<std::string>{"json-data"});
  // One expectation covers all five flags: a single true one makes the whole expression true and
  // fails it.
  EXPECT_FALSE(s.DebugMode || s.EditorAdsError || s.EditorAdblockDetected || s.EditorDeviceIsMobile ||
               s.YandexGamesDomainSDK);
  EXPECT_EQ(s.MobileAspectRatioX + s.MobileAspectRatioY + s.DesktopAspectRatioX + s.DesktopAspectRatioY, 0);
  EXPECT_EQ(s.LanguageType, zorva::LanguageType::English);
  EXPECT_EQ(s.EditorDeviceType, zorva::DeviceType::Unknown);
  for (const std::string* text : {&s.WebBuildsFolder, &s.WebBuildsName, &s.YandexGameId,
                                  &s.GameDistributionId, &s.AppodealAndroidAppKey, &s.AppodealIOSAppKey,
                                  &s.IronSourceAppKey, &s.AdMobAndroidRewardedId, &s.YandexRewardedMobileId})
    EXPECT_TRUE(text->empty());
}

class ShippedSettingsTest : public testing_support::EngineTest {};

TEST_F(ShippedSettingsTest, TheGameShipsAnAndroidMappingFirstWithEngineLoggingAndPauseEvents) {
  auto settings = engine::Assets::Load<zorva::BootstrapSettings>("ZorvaSDK/BootstrapSettings");
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->AndroidAdsProvider, zorva::AndroidAdsProvider::Appodeal);
  ASSERT_NE(settings->RuntimeAssets, nullptr);
  // Must stop the test when it fails, since front() on an empty list is undefined.
  ASSERT_FALSE(settings->RuntimeAssets->platformProfiles.empty());
  const auto& first = *settings->RuntimeAssets->platformProfiles.front();
  EXPECT_EQ(first.PlatformType(), PlatformType::Android_Generic);
  EXPECT_EQ(first.LoggerProvider(), zorva::LoggerProvider::Engine);
  EXPECT_EQ(first.PauseEventsProvider(), zorva::PauseEventsProvider::Engine);
  EXPECT_NE(settings->RuntimeAssets->DefaultPauseTemplate, nullptr);

  auto runtime = engine::Assets::Load<zorva::RuntimeSettings>("ZorvaSDK/RuntimeSettings");
  ASSERT_NE(runtime, nullptr);
  EXPECT_FALSE(runtime->AppodealAndroidAppKey.empty());

  // The default template is written inline, where the search for custom
  // templates does not look.
  EXPECT_TRUE(engine::Assets::LoadAll<zorva::BasePauseTemplate>("ZorvaSDK").empty());
}

TEST_F(ShippedSettingsTest, MappingOverridesChangeTheLoadedMappingOnly) {
  auto mapping = engine::Assets::Load<zorva::PlatformMapping>("ZorvaSDK/Platforms/Android_Generic");
  ASSERT_NE(mapping, nullptr);
  mapping->OverrideAds(zorva::AdsProvider::Appodeal);
  mapping->OverrideEventsReporter(zorva::EventsReporterProvider::Firebase);
  EXPECT_EQ(mapping->AdsProvider(), zorva::AdsProvider::Appodeal);
  // A second store over the same Resources folder loads the mapping for itself. It still answers
  // None after the Appodeal override above, so the override stayed with the object it was called
  // on.
  engine::AssetStore fresh(engine_.options().assetsDir / "Resources");
  EXPECT_EQ(fresh.Load<zorva::PlatformMapping>("ZorvaSDK/Platforms/Android_Generic")->AdsProvider(),
            zorva::AdsProvider::None);
}

}  // namespace
