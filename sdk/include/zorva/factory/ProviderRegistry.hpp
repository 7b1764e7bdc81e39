// Providers a project adds without changing the factory.
//
// A provider registers a maker for one enumerator of its module's provider
// enumeration, from its own source file; the platform mapping asset then
// chooses it by that enumerator's name, as it chooses the built-in ones:
//
//   ZORVA_REGISTER_ADS_PROVIDER(AdsProvider::ZorvaGames, [](zorva::IDependencyContainer& wiring) {
//     return std::make_shared<MyAds>(wiring.Resolve<zorva::IEventAggregator>());
//   });
//
// The factory asks the registry when it is built and takes a registered maker
// over its own choice for that enumerator. A maker runs when the facade builds
// the module, and resolves its collaborators from the factory's wiring
// container: for ads everything built before ads (the bus, the dispatcher,
// RuntimeSettings, RuntimeAssets, ILogger, IPauseTemplate, IRewardsTemplate,
// ITimeScaleState, IDateTimeState, IDevice, IPrefs, IPlatform, ILanguage); for
// prefs everything up to IDevice. A maker that returns null stops start-up
// with InvalidOperationException, as a missing module would.
//
// Registering the same enumerator again replaces the maker. Registration runs
// before main (static objects) or before the SDK starts; main thread only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "zorva/ads/IAds.hpp"
#include "zorva/kernel/DependencyContainer.hpp"
#include "zorva/prefs/IPrefs.hpp"
#include "zorva/settings/Providers.hpp"

namespace zorva {

using AdsMaker = std::function<std::shared_ptr<IAds>(IDependencyContainer& wiring)>;
using PrefsMaker = std::function<std::shared_ptr<IPrefs>(IDependencyContainer& wiring)>;

class ProviderRegistry {
 public:
  static void RegisterAds(AdsProvider provider, AdsMaker maker);
  static void RegisterPrefs(PrefsProvider provider, PrefsMaker maker);
  // Removes a registration (tests that register for one case).
  static void UnregisterAds(AdsProvider provider);
  static void UnregisterPrefs(PrefsProvider provider);

  // The maker registered for `provider`, or null.
  static const AdsMaker* FindAds(AdsProvider provider);
  static const PrefsMaker* FindPrefs(PrefsProvider provider);
  // The enumerators with a registered maker, in enumerator order.
  static std::vector<AdsProvider> RegisteredAds();
  static std::vector<PrefsProvider> RegisteredPrefs();
};

namespace detail {
struct AdsProviderRegistrar {
  AdsProviderRegistrar(AdsProvider provider, AdsMaker maker) {
    ProviderRegistry::RegisterAds(provider, std::move(maker));
  }
};
struct PrefsProviderRegistrar {
  PrefsProviderRegistrar(PrefsProvider provider, PrefsMaker maker) {
    ProviderRegistry::RegisterPrefs(provider, std::move(maker));
  }
};
}  // namespace detail

}  // namespace zorva

#define ZORVA_REGISTRY_CAT2(a, b) a##b
#define ZORVA_REGISTRY_CAT(a, b) ZORVA_REGISTRY_CAT2(a, b)
// The maker may be any callable, a lambda with commas included.
#define ZORVA_REGISTER_ADS_PROVIDER(provider, ...)                                                     \
  static const ::zorva::detail::AdsProviderRegistrar ZORVA_REGISTRY_CAT(zorvaAdsProvider_, __LINE__) { \
    ::zorva::provider, __VA_ARGS__                                                                     \
  }
#define ZORVA_REGISTER_PREFS_PROVIDER(provider, ...)                                                       \
  static const ::zorva::detail::PrefsProviderRegistrar ZORVA_REGISTRY_CAT(zorvaPrefsProvider_, __LINE__) { \
    ::zorva::provider, __VA_ARGS__                                                                         \
  }
