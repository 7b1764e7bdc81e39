// Remote asset bundles: downloaded by tag and kept until released.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/AssetBundle.hpp"

namespace zorva {

class IRemoteBundles {
 public:
  virtual ~IRemoteBundles() = default;
  // Gives the bundle of `bundleTag` to `onSuccess`, downloading it from
  // `bundleURL` unless it is already held; `onError` when the download
  // fails. Either callback may be empty.
  virtual void ResolveBundle(const std::string& bundleTag, const std::string& bundleURL,
                             std::function<void(std::shared_ptr<engine::AssetBundle>)> onSuccess,
                             std::function<void()> onError) = 0;
  // Unloads the bundle of `bundleTag` and forgets it.
  virtual void ReleaseBundle(const std::string& bundleTag, bool unloadAllObjects) = 0;
};

}  // namespace zorva
