// EnginePrefsContainer: a container kept as one text entry of the engine's
// key-value store, the entry's key being the container's tag and its value
// the container's JSON text (see SerializationTools.hpp for the format).
//
// The entry is read once, when the container is made; a missing, empty or
// unreadable entry gives an empty container. Writes (an important change or
// Save) replace the whole entry in the store's memory; when the store reaches
// the disk is the engine's business (KeyValueStore::Save).
#pragma once

#include <string>

#include "zorva/prefs/PrefsDictionaryContainer.hpp"

namespace zorva {

class EnginePrefsContainer final : public PrefsDictionaryContainer {
 public:
  // Reads the entry `containerName` of the current engine's store.
  explicit EnginePrefsContainer(std::string containerName);

  // Replaces the in-memory map with the store entry's contents.
  void ReadDictionary();
  // Sets the store entry to the map's JSON text (no flush to disk).
  void WriteDictionary();

  // The container tag, also the store key.
  const std::string& ContainerName() const { return containerName; }

 protected:
  PrefsDictionary& Dictionary() override { return dictionary; }
  void WriteContainer() override { WriteDictionary(); }

 private:
  std::string containerName;
  PrefsDictionary dictionary;
};

}  // namespace zorva
