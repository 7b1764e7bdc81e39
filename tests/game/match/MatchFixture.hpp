// Helpers for the match-flow tests: an assets folder whose scenes folder
// holds empty stand-ins for the scenes the match moves to, and an SDK started
// as the program starts it but on a platform of the test's choice.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "../GameFixture.hpp"
#include "engine/Assets.hpp"
#include "engine/Engine.hpp"
#include "engine/Reflection.hpp"
#include "zorva/factory/BootstrapFactory.hpp"
#include "zorva/master/ZorvaSDK.hpp"
#include "zorva/settings/BootstrapSettings.hpp"
#include "zorva/settings/PlatformMapping.hpp"
#include "zorva/settings/Providers.hpp"

namespace testing_support {

// The game's assets with the scenes folder swapped for empty scenes named
// Menu, Game, Titles and Level1, so that a load can be seen to happen.
struct StubSceneAssets {
  StubSceneAssets() {
    const auto real = engine::EngineOptions::DefaultAssetsDir();
    for (const auto& entry : std::filesystem::directory_iterator(real))
      if (entry.path().filename() != "scenes")
        std::filesystem::create_directory_symlink(entry.path(), dir.path / entry.path().filename());
    std::filesystem::create_directory(dir.path / "scenes");
    for (const char* name : {"Menu", "Game", "Titles", "Level1"})
      std::ofstream(dir.path / "scenes" / (std::string(name) + ".json")) << R"({"objects": []})";
  }
  engine::EngineOptions Options(bool mobile = false) const {
    engine::EngineOptions o;
    o.seed = 1234;  // as the game tests' default
    o.assetsDir = dir.path;
    o.mobile = mobile;
    return o;
  }
  TempDir dir;
};

// A game test on the stub scenes. Base order matters: the folder exists
// before the engine reads it.
class MatchTest : private StubSceneAssets, public GameTest {
 protected:
  explicit MatchTest(bool startSdk = true, bool mobile = false)
      : StubSceneAssets(), GameTest(Options(mobile), startSdk) {}

  // Calls a registered method of the first component of type `typeName` on
  // the object named `object`, as a scene event would.
  void Call(std::string_view object, std::string_view typeName, std::string_view method,
            const engine::MethodArg& arg = {}) {
    engine::GameObject* o = world().Find(object);
    ASSERT_NE(o, nullptr) << object;
    for (const auto& c : o->components())
      if (c->TypeName() == typeName) {
        ASSERT_TRUE(engine::TypeRegistry::Instance().Call(*c, method, arg)) << method;
        return;
      }
    FAIL() << "no " << typeName << " on " << object;
  }
  const std::string& ActiveScene() { return engine_.scenes().activeSceneName(); }
};

// A platform module that names a platform; it offers no services.
class NamedPlatform final : public zorva::IPlatform {
 public:
  explicit NamedPlatform(zorva::PlatformType type) : type(type) {}
  bool IsAdsAvailable() const override { return false; }
  bool IsBannerAvailable() const override { return false; }
  bool IsInterstitialAvailable() const override { return false; }
  bool IsRewardedAvailable() const override { return false; }
  bool IsCombineAdsAvailable() const override { return false; }
  bool IsShareGameAvailable() const override { return false; }
  bool IsSuggestGamesAvailable() const override { return false; }
  zorva::PlatformType Current() const override { return type; }

 private:
  zorva::PlatformType type;
};

// The shipped bootstrap factory with its platform module swapped.
class PlatformFactory final : public zorva::IBootstrapFactory {
 public:
  PlatformFactory(std::shared_ptr<zorva::BootstrapFactory> inner, zorva::PlatformType type)
      : inner(std::move(inner)), type(type) {}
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
  std::shared_ptr<zorva::IPlatform> CreatePlatform() override {
    inner->CreatePlatform();
    auto named = std::make_shared<NamedPlatform>(type);
    inner->dependencyContainer().Register<zorva::IPlatform>(named);  // what later modules resolve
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
  ASSERT_TRUE(settings && runtimeSettings);
  auto mapping = settings->GetPlatformMapping(zorva::PlatformType::Android_Generic);
  ASSERT_TRUE(mapping);
  mapping->OverrideAds(zorva::AdsProvider::Appodeal);
  auto inner = std::make_shared<zorva::BootstrapFactory>(mapping, settings->RuntimeAssets, runtimeSettings);
  zorva::ZorvaSDK::Initialize(std::make_shared<PlatformFactory>(inner, platform), mapping);
}

}  // namespace testing_support
