// ZorvaSDK: the one entry point through which the game reaches the SDK.
//
//   zorva::ZorvaSDK::Prefs()->SetInt("level", 3, true);
//   zorva::ZorvaSDK::Time()->SetScale(0.5f);
//   zorva::ZorvaSDK::Ads()->InvokeInterstitial([] { /* closed or refused */ });
//
// Bootstrap::Initialize builds it once, before the first scene loads (it is
// the engine's start-up hook). The constructor has the factory build every
// module in dependency order, logs each provider choice as "ZorvaSDK: ..."
// and ends by publishing RootMasterEvent::constructorSuccess.
//
// Each module property resolves its interface from the facade's container on
// every access. Before Initialize has finished (also from inside a module's
// construction) they throw InvalidOperationException "ZorvaSDK must be
// initialized before use."; a module that was never registered throws
// "No registration for type ... found.".
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "zorva/audio/Audio.hpp"
#include "zorva/factory/BootstrapFactory.hpp"
#include "zorva/kernel/DependencyContainer.hpp"
#include "zorva/kernel/EventAggregator.hpp"
#include "zorva/prefs/IPrefs.hpp"
#include "zorva/settings/PlatformMapping.hpp"
#include "zorva/time/Time.hpp"

namespace zorva {

class ZorvaSDK {
 public:
  static constexpr const char* Version = "3.17.13";

  // Builds the facade. Throws ArgumentNullException("bootstrapFactory") for an
  // empty factory, InvalidOperationException "ZorvaSDK instance already
  // exists!" when there is one, and whatever the construction throws (the
  // facade then stays uninitialized).
  static void Initialize(std::shared_ptr<IBootstrapFactory> bootstrapFactory,
                         std::shared_ptr<IPlatformMapping> platformMapping);

  template <class TModule>
  static std::shared_ptr<TModule> ResolveModule() {
    // Read without the lock: only Initialize and Shutdown change it, on the
    // main thread, as every caller.
    if (!instance) throw InvalidOperationException("ZorvaSDK must be initialized before use.");
    return instance->dependencyContainer->Resolve<TModule>();
  }

  static std::shared_ptr<IAds> Ads() { return ResolveModule<IAds>(); }
  static std::shared_ptr<IAnalytics> Analytics() { return ResolveModule<IAnalytics>(); }
  static std::shared_ptr<IAudio> Audio() { return ResolveModule<IAudio>(); }
  static std::shared_ptr<IDevice> Device() { return ResolveModule<IDevice>(); }
  static std::shared_ptr<IFlags> Flags() { return ResolveModule<IFlags>(); }
  static std::shared_ptr<ILanguage> Language() { return ResolveModule<ILanguage>(); }
  static std::shared_ptr<IPlatform> Platform() { return ResolveModule<IPlatform>(); }
  static std::shared_ptr<IPlayer> Player() { return ResolveModule<IPlayer>(); }
  static std::shared_ptr<IPrefs> Prefs() { return ResolveModule<IPrefs>(); }
  static std::shared_ptr<IRemote> Remote() { return ResolveModule<IRemote>(); }
  static std::shared_ptr<ISocials> Socials() { return ResolveModule<ISocials>(); }
  static std::shared_ptr<ITime> Time() { return ResolveModule<ITime>(); }

  static bool IsInitialized() { return instance != nullptr; }
  // Ends the facade and lets its modules go. The engine calls it when it
  // shuts down, before the objects the modules hold are destroyed; tests
  // call it to start afresh.
  static void Shutdown();

  ~ZorvaSDK();
  ZorvaSDK(const ZorvaSDK&) = delete;
  ZorvaSDK& operator=(const ZorvaSDK&) = delete;

 private:
  ZorvaSDK(std::shared_ptr<IBootstrapFactory> bootstrapFactory, IPlatformMapping& platformMapping);
  void Log(const std::string& message);

  static std::unique_ptr<ZorvaSDK> instance;
  static std::mutex instanceLock;

  // The factory's wiring container holds modules that nothing else keeps
  // (the dispatcher, the logger); the facade keeps the factory for that.
  std::shared_ptr<IBootstrapFactory> bootstrapFactory;
  std::shared_ptr<IDependencyContainer> dependencyContainer;
  std::shared_ptr<IEventAggregator> eventAggregator;
  // Modules registered nowhere, alive through their subscriptions and handlers.
  std::vector<std::shared_ptr<void>> unregisteredModules;
};

// The start-up entry, run once by the engine before the first scene loads.
class Bootstrap {
 public:
  // Loads "ZorvaSDK/BootstrapSettings" and "ZorvaSDK/RuntimeSettings", takes
  // the Android_Generic mapping, overrides its ads and events-reporter
  // providers with the build settings' Android choices, and initializes the
  // facade. A missing asset, runtime assets or mappings stops start-up with
  // an error line naming the asset and the field; the facade stays
  // uninitialized. A malformed asset file throws LoadError (the engine stops).
  static void Initialize();
};

}  // namespace zorva
