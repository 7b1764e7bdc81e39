// Asset: the base of settings-asset classes, authored data loaded from the
// game's resource folders (see Assets.hpp).
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Asset {
 public:
  virtual ~Asset() = default;
  // The resource path it was loaded from ("ZorvaSDK/RuntimeSettings"), or
  // empty for an asset written inline in another one.
  const std::string& assetPath() const { return assetPath_; }
  // The registered class name.
  std::string className() const;
  // Whether it was read from data (a file or inline in another asset), not
  // made in code.
  bool fromData() const { return fromData_; }
  // Whether the asset's data names the field; a field it leaves out keeps the
  // class's default. False for every field of an asset made in code.
  bool SetByData(std::string_view field) const {
    return std::find(dataFields_.begin(), dataFields_.end(), field) != dataFields_.end();
  }

 private:
  friend class AssetStore;
  std::string assetPath_;
  std::vector<std::string> dataFields_;
  bool fromData_ = false;
};

}  // namespace engine
