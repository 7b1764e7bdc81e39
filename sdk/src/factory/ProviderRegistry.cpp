/*
 * Holds the makers for ads and prefs providers, keyed by enumerator, for BootstrapFactory to look
 * up. Registration has to happen before the factory is constructed, which is when it searches
 * these maps and copies the maker it chose.
 */
#include "zorva/factory/ProviderRegistry.hpp"

#include <map>

namespace zorva {
namespace {

// Function-local, so registrations from static objects in other files find
// the maps built whatever the order of static initialisation.
std::map<AdsProvider, AdsMaker>& AdsMakers() {
  static std::map<AdsProvider, AdsMaker> makers;
  return makers;
}
std::map<PrefsProvider, PrefsMaker>& PrefsMakers() {
  static std::map<PrefsProvider, PrefsMaker> makers;
  return makers;
}

// Points into the map and does not copy. The pointer lasts until that entry is unregistered;
// adding other keys leaves it valid.
template <class Map, class Key>
const typename Map::mapped_type* Find(const Map& map, Key key) {
  auto it = map.find(key);
  return it == map.end() ? nullptr : &it->second;
}

// Keys come out in the enumerators' order, not in order of registration.
template <class Map>
std::vector<typename Map::key_type> Keys(const Map& map) {
  std::vector<typename Map::key_type> keys;
  for (const auto& [key, maker] : map) keys.push_back(key);
  return keys;
}

}  // namespace

// Registering the same provider again replaces its maker.
void ProviderRegistry::RegisterAds(AdsProvider provider, AdsMaker maker) {
  AdsMakers()[provider] = std::move(maker);
}
void ProviderRegistry::RegisterPrefs(PrefsProvider provider, PrefsMaker maker) {
  PrefsMakers()[provider] = std::move(maker);
}
// Does nothing if the provider was not registered.
void ProviderRegistry::UnregisterAds(AdsProvider provider) { AdsMakers().erase(provider); }
void ProviderRegistry::UnregisterPrefs(PrefsProvider provider) { PrefsMakers().erase(provider); }
const AdsMaker* ProviderRegistry::FindAds(AdsProvider provider) { return Find(AdsMakers(), provider); }
std::vector<AdsProvider> ProviderRegistry::RegisteredAds() { return Keys(AdsMakers()); }
std::vector<PrefsProvider> ProviderRegistry::RegisteredPrefs() { return Keys(PrefsMakers()); }
const PrefsMaker* ProviderRegistry::FindPrefs(PrefsProvider provider) {
  return Find(PrefsMakers(), provider);
}

}  // namespace zorva
