// The build settings asset ("ZorvaSDK/BootstrapSettings"): the runtime
// assets and the ad and events-reporter providers chosen per mobile store.
#pragma once

#include <memory>

#include "engine/Asset.hpp"
#include "zorva/kernel/SharedTypes.hpp"
#include "zorva/settings/Providers.hpp"

namespace zorva {

class PlatformMapping;
class RuntimeAssets;

class BootstrapSettings : public engine::Asset {
 public:
  PlatformType RuntimePlatform = PlatformType::Unknown;
  std::shared_ptr<zorva::RuntimeAssets> RuntimeAssets;
  zorva::AndroidAdsProvider AndroidAdsProvider = zorva::AndroidAdsProvider::None;
  zorva::AndroidEventsReporterProvider AndroidEventsReporterProvider =
      zorva::AndroidEventsReporterProvider::None;
  zorva::IOSAdsProvider IOSAdsProvider = zorva::IOSAdsProvider::None;
  zorva::IOSEventsReporterProvider IOSEventsReporterProvider = zorva::IOSEventsReporterProvider::None;

  // The mapping of RuntimePlatform; null when there are no runtime assets or
  // no mappings.
  std::shared_ptr<PlatformMapping> GetActiveMapping() const;
  std::shared_ptr<PlatformMapping> GetPlatformMapping(PlatformType platformType) const;
};

}  // namespace zorva
