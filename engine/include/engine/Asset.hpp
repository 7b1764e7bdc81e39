// Asset: the base of settings-asset classes, authored data loaded from the
// game's resource folders (see Assets.hpp).
#pragma once

#include <string>

namespace engine {

class Asset {
 public:
  virtual ~Asset() = default;
  // The resource path it was loaded from ("ZorvaSDK/RuntimeSettings"), or
  // empty for an asset written inline in another one.
  const std::string& assetPath() const { return assetPath_; }
  // The registered class name.
  std::string className() const;

 private:
  friend class AssetStore;
  std::string assetPath_;
};

}  // namespace engine
