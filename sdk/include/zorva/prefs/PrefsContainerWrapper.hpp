// PrefsContainerWrapper: the container of a platform-backed provider
// (PrefsWrapper). A subclass reads and writes the platform's cache for the
// container; this class keeps the map and asks the provider for an upload
// after every write by publishing PrefsScopeEvent::writePrefsRequest.
//
// Inside the editor (--editor) the cache is the engine's key-value store,
// under the container's name, and the two Extern operations are not called.
//
// The map is read from the cache on first use, not in the constructor: the
// read goes through ResolveCacheSavesExtern, a subclass's override, which a
// C++ base constructor cannot reach. Every operation reads it first, so what
// a caller sees is the same as reading at construction.
#pragma once

#include <memory>
#include <string>

#include "zorva/kernel/EventAggregator.hpp"
#include "zorva/prefs/PrefsDictionaryContainer.hpp"

namespace zorva {

class PrefsContainerWrapper : public PrefsDictionaryContainer {
 public:
  PrefsContainerWrapper(std::shared_ptr<IEventAggregator> eventAggregator, std::string containerName);

  // The container tag.
  const std::string& ContainerName() const { return containerName; }

 protected:
  // The platform cache's JSON text for the container (empty or invalid text is allowed).
  virtual std::string ResolveCacheSavesExtern(const std::string& containerTag) = 0;
  // Stores the container's JSON text in the platform cache.
  virtual void WriteCacheSavesExtern(const std::string& containerTag, const std::string& jsonValue) = 0;

  // The map decoded from the cache's text.
  PrefsDictionary InitializeDictionary();
  // The cache's text: the engine store's entry in the editor, else ResolveCacheSavesExtern.
  std::string ResolveCacheSavesByPlatform(const std::string& containerTag);
  // Stores the text: in the engine store in the editor, else WriteCacheSavesExtern.
  void WriteCacheSavesByPlatform(const std::string& containerTag, const std::string& jsonValue);
  // Writes the map to the cache and asks for an upload.
  void WriteDictionaryToPlatform();

  PrefsDictionary& Dictionary() override;
  void WriteContainer() override { WriteDictionaryToPlatform(); }

  std::string containerName;
  std::shared_ptr<IEventAggregator> eventAggregator;
  PrefsDictionary dictionary;

 private:
  bool loaded_ = false;
};

}  // namespace zorva
