// EnginePrefs: the saved-data module on the engine's key-value store.
//
// Each container is one text entry of the store (EnginePrefsContainer); the
// module's own operations act on "json-data". No events, no upload cycle, no
// cooldown: a write goes straight into the store. Needs a running engine
// from the first container access on.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "zorva/prefs/EnginePrefsContainer.hpp"
#include "zorva/prefs/IPrefs.hpp"

namespace zorva {

class EnginePrefs final : public IPrefs {
 public:
  // No containers yet; each is made, and reads its entry, on first use.
  EnginePrefs() = default;

  IPrefsContainer& operator[](const std::string& containerKey) override;

 private:
  std::unordered_map<std::string, std::unique_ptr<EnginePrefsContainer>> containers;
};

}  // namespace zorva
