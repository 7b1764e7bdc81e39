// The SDK started as the program starts it, but with a platform module that
// reports the test's choice of platform (the shipped one reports Unknown).
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "common/NamedPlatform.hpp"
#include "engine/Assets.hpp"
#include "zorva/factory/BootstrapFactory.hpp"
#include "zorva/master/ZorvaSDK.hpp"
#include "zorva/settings/BootstrapSettings.hpp"
#include "zorva/settings/PlatformMapping.hpp"
#include "zorva/settings/Providers.hpp"
#include "zorva/settings/RuntimeSettings.hpp"

namespace testing_support {

// The shipped bootstrap factory with its platform module swapped.
class PlatformFactory final : public zorva::IBootstrapFactory {
 public:
  // Shares ownership of the inner factory, which does the real work; `type` is only what the
  // platform module reports.
  PlatformFactory(std::shared_ptr<zorva::BootstrapFactory> inner, zorva::PlatformType type)
      : inner(std::move(inner)), type(type) {}
  // This and the other methods pass straight through to the inner factory; only CreatePlatform
  // puts something else in its place.
  std::shared_ptr<zorva::IPauseTemplate> ResolvePauseTemplate() override {
    return inner->ResolvePauseTemplate();
  }
  std::shared_ptr<zorva::IRewardsTemplate> ResolveRewardsTemplate() override {
    return inner->ResolveRewardsTemplate();
  }
  std::shared_ptr<zorva::IDependencyContainer> CreateDependencyContainer() override {
    // Has to stay the inner factory's container, because CreatePlatform registers its replacement
    // there.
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
  std::shared_ptr<zorva::IPlatform> CreatePlatform() override {
    // Called for what it does inside the inner factory; its result is dropped. It has to run
    // before the registration below, so that whatever it registers as IPlatform itself does not
    // come last.
    inner->CreatePlatform();
    auto named = std::make_shared<NamedPlatform>(type);
    inner->dependencyContainer().Register<zorva::IPlatform>(named);  // what later modules resolve
    // The same object is registered and returned, so the SDK and the modules that resolve it share
    // one platform.
    return named;
  }
  std::shared_ptr<zorva::IPlayer> CreatePlayer() override { return inner->CreatePlayer(); }
  std::shared_ptr<zorva::IPrefs> CreatePrefs() override { return inner->CreatePrefs(); }
  std::shared_ptr<zorva::IRemote> CreateRemote() override { return inner->CreateRemote(); }
  std::shared_ptr<zorva::ISocials> CreateSocials() override { return inner->CreateSocials(); }
  std::shared_ptr<zorva::ITime> CreateTime() override { return inner->CreateTime(); }

 private:
  std::shared_ptr<zorva::BootstrapFactory> inner;
  zorva::PlatformType type;
};

// Starts the SDK from the shipped settings as the start-up hook does (ads by
// the mediation adapter, as the build settings choose for Android), but
// reporting `platform`.
inline void StartSdkOnPlatform(zorva::PlatformType platform) {
  auto settings = engine::Assets::Load<zorva::BootstrapSettings>("ZorvaSDK/BootstrapSettings");
  auto runtimeSettings = engine::Assets::Load<zorva::RuntimeSettings>("ZorvaSDK/RuntimeSettings");
  // A failed ASSERT leaves only this function, so the calling test goes on with the SDK not
  // started.
  ASSERT_TRUE(settings && runtimeSettings);
  // The Android mapping is used whatever `platform` is: it decides which providers the modules
  // get, while `platform` changes only what is reported.
  auto mapping = settings->GetPlatformMapping(zorva::PlatformType::Android_Generic);
  ASSERT_TRUE(mapping);
  // Set before the factory is built, so that the factory has the chosen provider from the start.
  mapping->OverrideAds(zorva::AdsProvider::Appodeal);
  // The factory and Initialize are given the same mapping, so the two cannot disagree about the
  // providers.
  auto inner = std::make_shared<zorva::BootstrapFactory>(mapping, settings->RuntimeAssets, runtimeSettings);
  // GameTest can leave the SDK unstarted (startSdk false), and its destructor shuts the SDK down
  // in either case.
  zorva::ZorvaSDK::Initialize(std::make_shared<PlatformFactory>(inner, platform), mapping);
}

}  // namespace testing_support
