/*
 * Hands out one container per key, created on first access and owned by the map; later lookups
 * return the same object.
 */
#include "zorva/prefs/EnginePrefs.hpp"

namespace zorva {

IPrefsContainer& EnginePrefs::operator[](const std::string& containerKey) {
  auto found = containers.find(containerKey);
  if (found == containers.end())
    found = containers.emplace(containerKey, std::make_unique<EnginePrefsContainer>(containerKey)).first;
  return *found->second;
}

}  // namespace zorva
