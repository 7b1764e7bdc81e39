// The runtime assets: the platform mappings (the first is the fallback) and
// the shared assets the modules use: the default pause template and, with
// the overlay and ads, their templates, texts and styles.
#pragma once

#include <memory>
#include <vector>

#include "engine/Asset.hpp"
#include "zorva/kernel/SharedTypes.hpp"

namespace zorva {

class PlatformMapping;
class DefaultPauseTemplate;

class RuntimeAssets : public engine::Asset {
 public:
  std::vector<std::shared_ptr<PlatformMapping>> platformProfiles;
  std::shared_ptr<zorva::DefaultPauseTemplate> DefaultPauseTemplate;

  // The first mapping for `platformType`, else the first of the list; null
  // only when the list is empty.
  std::shared_ptr<PlatformMapping> GetPlatformMapping(PlatformType platformType) const;
};

}  // namespace zorva
