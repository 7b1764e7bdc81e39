/*
 * Holds a dictionary in memory and moves it to and from the engine's key-value store as one JSON
 * text under the container's name.
 */
#include "zorva/prefs/EnginePrefsContainer.hpp"

#include "engine/KeyValueStore.hpp"
#include "zorva/prefs/SerializationTools.hpp"

namespace zorva {

EnginePrefsContainer::EnginePrefsContainer(std::string containerName)
    : containerName(std::move(containerName)) {
  // Reads through the member containerName; the parameter of that name has already been moved
  // from.
  ReadDictionary();
}

void EnginePrefsContainer::ReadDictionary() {
  const std::string stored = engine::KeyValueStore::Current().GetString(containerName, "");
  dictionary = SerializationTools::DecodeJSON<PrefsDictionary>(stored);
}

void EnginePrefsContainer::WriteDictionary() {
  engine::KeyValueStore::Current().SetString(containerName, SerializationTools::EncodeJSON(dictionary));
}

}  // namespace zorva
