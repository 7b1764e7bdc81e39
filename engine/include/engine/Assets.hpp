// Assets: settings assets loaded by resource path from the game's resource
// folders (game/assets/Resources/ and any added with AddRoot).
//
// An asset is a JSON file `<root>/<path>.json` naming its registered class
// and setting its fields:
//   {"class": "RuntimeSettings", "EditorLogger": true, "appKey": "..."}
// A field holding another asset is written {"asset": "ZorvaSDK/RuntimeAssets"}
// or inline as an object.
//
// Load<T> gives null for a path with no file, or whose class is not T or
// derived from T; a file that is not valid JSON, names an unknown class or
// field, or holds a value of the wrong type throws LoadError naming the file
// and the field. Loaded assets are cached: the same path gives the same object.
// Each file and folder listing is read once for the store's life (the game's
// resource folders do not change while it runs); AddRoot lists folders again.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Asset.hpp"
#include "engine/LoadError.hpp"

#include <nlohmann/json_fwd.hpp>

namespace engine {

struct TypeInfo;

class AssetContext;

class AssetStore {
 public:
  AssetStore() = default;
  explicit AssetStore(std::filesystem::path root) { AddRoot(std::move(root)); }

  // The current engine's store.
  static AssetStore& Current();

  // Adds a resource folder; earlier folders win when both hold a path.
  void AddRoot(std::filesystem::path root);
  const std::vector<std::filesystem::path>& roots() const { return roots_; }

  std::shared_ptr<Asset> LoadAny(std::string_view path);
  template <class T>
  std::shared_ptr<T> Load(std::string_view path) {
    return std::dynamic_pointer_cast<T>(LoadAny(path));
  }

  // Every asset under `folder` (and its sub-folders, in every root) whose class
  // is T or derived from it, ordered by path below the folder.
  std::vector<std::shared_ptr<Asset>> LoadAllAny(std::string_view folder);
  template <class T>
  std::vector<std::shared_ptr<T>> LoadAll(std::string_view folder) {
    std::vector<std::shared_ptr<T>> out;
    for (auto& a : LoadAllAny(folder))
      if (auto t = std::dynamic_pointer_cast<T>(a)) out.push_back(std::move(t));
    return out;
  }

  // Forgets every asset made, so that loads make new objects (an asset may
  // hold state once in use, as the SDK's pause template does); what was read
  // from the files is kept, and so are assets of read-only classes
  // (TypeBuilder::ReadOnly), which nothing can have changed.
  void Reset();

  // Builds an asset of a registered type from JSON; `source` names it in errors.
  std::shared_ptr<Asset> Build(const TypeInfo& type, const nlohmann::json& value, const std::string& source);

 private:
  friend class AssetContext;
  // As Build, for an asset written inline in another: errors are field errors of the outer one.
  std::shared_ptr<Asset> BuildFields(const TypeInfo& type, const nlohmann::json& value,
                                     const std::string& source);
  std::shared_ptr<Asset> LoadFile(const std::filesystem::path& file, const std::string& path);
  // The parsed file, read on first use; throws LoadError.
  const nlohmann::json& Document(const std::filesystem::path& file, const std::string& source);
  std::map<std::string, std::filesystem::path> List(std::string_view folder) const;
  std::vector<std::filesystem::path> roots_;
  std::map<std::string, std::shared_ptr<Asset>, std::less<>> cache_;
  std::vector<std::string> loading_;
  std::map<std::string, std::shared_ptr<const nlohmann::json>, std::less<>> documents_;
  std::map<std::string, std::map<std::string, std::filesystem::path>, std::less<>> listings_;
  std::map<std::string, std::filesystem::path, std::less<>> files_;  // resource path: the file found
};

// The current engine's assets, for game and SDK code.
struct Assets {
  template <class T>
  static std::shared_ptr<T> Load(std::string_view path) {
    return AssetStore::Current().Load<T>(path);
  }
  template <class T>
  static std::vector<std::shared_ptr<T>> LoadAll(std::string_view folder) {
    return AssetStore::Current().LoadAll<T>(folder);
  }
};

}  // namespace engine
