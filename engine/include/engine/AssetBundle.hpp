// AssetBundle: settings assets and raw files delivered together as data, most
// often downloaded (WebRequest::GetAssetBundle).
//
// The format, a UTF-8 JSON document:
//
//   {
//     "format": "lantern-night-bundle",
//     "version": 1,
//     "assets": {
//       "Door": {"class": "DoorSettings", "speed": 2.5, "sound": {"asset": "Sounds/Creak"}}
//     },
//     "files": {
//       "creak.wav": "UklGRiQAAABXQVZF..."
//     }
//   }
//
//   format   required, exactly the product's bundle format (Product.hpp:
//            "<folder>-bundle", here for a product in "lantern-night").
//   version  required, the whole number 1 (the only version so far; a
//            reader refuses versions it does not know).
//   assets   optional; each member is a name and a settings asset written as
//            in game/assets/Resources: an object whose "class" names a
//            registered asset class, and that class's fields. A field may
//            hold an inline asset or {"asset": "path"} naming a resource of
//            the game (see Assets.hpp); it cannot reach another bundle.
//   files    optional; each member is a name and the file's bytes in base64
//            (the standard alphabet of RFC 4648, padded with "=", no line
//            breaks).
// No other member is allowed. Names are any non-empty text; asset names and
// file names are separate sets.
//
// A bundle is data only: nothing in it is ever run, and it can make only
// classes the engine registered as settings assets. Every asset is built, and
// every file decoded, when the bundle is loaded, so a bad bundle fails there
// as a whole with a LoadError that names the source and what was wrong
// ("<source>: assets.\"Door\": DoorSettings, field \"speed\": ...").
//
// Assets and files are shared objects: LoadAsset hands out the bundle's own
// instance (the same one on every call), and a holder keeps it alive. Unload
// empties the bundle, with either argument: later lookups find nothing and
// the bundle holds nothing. Objects already taken from it stay valid with
// their holders in both cases; nothing is destroyed under a holder, so
// `unloadAllObjects` records the caller's intent only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Asset.hpp"
#include "engine/LoadError.hpp"

namespace engine {

class AssetStore;

class AssetBundle {
 public:
  using Bytes = std::vector<std::uint8_t>;
  using AssetMap = std::map<std::string, std::shared_ptr<Asset>, std::less<>>;
  using FileMap = std::map<std::string, std::shared_ptr<const Bytes>, std::less<>>;

  // A bundle of ready objects; `name` says where it came from.
  AssetBundle(std::string name, AssetMap assets, FileMap files);

  // Reads a bundle document and builds its assets in `store` (the current
  // engine's by default); throws LoadError naming `source` and the fault.
  static std::shared_ptr<AssetBundle> LoadFromMemory(std::string_view document, const std::string& source,
                                                     AssetStore& store);
  static std::shared_ptr<AssetBundle> LoadFromMemory(std::string_view document, const std::string& source);

  const std::string& name() const { return name_; }

  // The asset of that name if it is a T (or derived from T); null otherwise,
  // and always after Unload.
  template <class T>
  std::shared_ptr<T> LoadAsset(std::string_view assetName) const {
    return std::dynamic_pointer_cast<T>(LoadAssetAny(assetName));
  }
  std::shared_ptr<Asset> LoadAssetAny(std::string_view assetName) const;
  // The bytes of a file; null when the bundle has none of that name.
  std::shared_ptr<const Bytes> LoadFile(std::string_view fileName) const;

  // Names in text order.
  std::vector<std::string> GetAllAssetNames() const;
  std::vector<std::string> GetAllFileNames() const;

  // Empties the bundle (see the header comment for what `unloadAllObjects` means here).
  void Unload(bool unloadAllObjects);
  bool unloaded() const { return unloaded_; }

 private:
  std::string name_;
  AssetMap assets_;
  FileMap files_;
  bool unloaded_ = false;
};

}  // namespace engine
