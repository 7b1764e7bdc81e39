// Reading a bundle in two steps, so that a download can do the slow part on
// its worker thread: ParseBundle (any thread) checks the document and decodes
// its files; BuildBundle (the engine's thread) makes the assets, which goes
// through the engine's asset store. Both throw LoadError.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/AssetBundle.hpp"

namespace engine {

struct ParsedBundle {
  std::string source;
  std::vector<std::pair<std::string, nlohmann::json>> assets;  // name, asset object with "class"
  AssetBundle::FileMap files;
};

ParsedBundle ParseBundle(std::string_view document, const std::string& source);
std::shared_ptr<AssetBundle> BuildBundle(ParsedBundle parsed, AssetStore& store);

}  // namespace engine
