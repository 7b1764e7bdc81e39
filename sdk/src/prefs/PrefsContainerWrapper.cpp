/*
 * Loads a dictionary on first use and writes it back as one JSON text, through the engine's
 * key-value store in the editor and through the extern calls elsewhere. Reading and writing choose
 * by the same isEditor test, so both go to the same side. A write ends by publishing an event on
 * the aggregator.
 */
#include "zorva/prefs/PrefsContainerWrapper.hpp"

#include "engine/Application.hpp"
#include "engine/KeyValueStore.hpp"
#include "zorva/kernel/Events.hpp"
#include "zorva/prefs/SerializationTools.hpp"

namespace zorva {

PrefsContainerWrapper::PrefsContainerWrapper(std::shared_ptr<IEventAggregator> eventAggregator,
                                             std::string containerName)
    : containerName(std::move(containerName)), eventAggregator(std::move(eventAggregator)) {}

PrefsDictionary& PrefsContainerWrapper::Dictionary() {
  if (!loaded_) {
    loaded_ = true;
    dictionary = InitializeDictionary();
  }
  return dictionary;
}

PrefsDictionary PrefsContainerWrapper::InitializeDictionary() {
  return SerializationTools::DecodeJSON<PrefsDictionary>(ResolveCacheSavesByPlatform(containerName));
}

std::string PrefsContainerWrapper::ResolveCacheSavesByPlatform(const std::string& containerTag) {
  if (engine::Application::isEditor()) return engine::KeyValueStore::Current().GetString(containerName, "");
  return ResolveCacheSavesExtern(containerTag);
}

void PrefsContainerWrapper::WriteCacheSavesByPlatform(const std::string& containerTag,
                                                      const std::string& jsonValue) {
  if (engine::Application::isEditor()) {
    engine::KeyValueStore::Current().SetString(containerName, jsonValue);
  } else {
    WriteCacheSavesExtern(containerTag, jsonValue);
  }
}

void PrefsContainerWrapper::WriteDictionaryToPlatform() {
  // Dictionary() rather than the field: a write before any read loads the stored entries first,
  // instead of replacing them with an empty dictionary.
  WriteCacheSavesByPlatform(containerName, SerializationTools::EncodeJSON(Dictionary()));
  eventAggregator->Publish(PrefsScopeEvent::writePrefsRequest);
}

}  // namespace zorva
