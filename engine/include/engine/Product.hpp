// Product: which program the engine runs in, and where that program keeps its
// files. The engine names no product of its own: the program (or the game it
// links) says which it is once, before it starts an engine, most simply from
// a static object in its own files:
//
//   static const engine::ProductRegistration kProduct{{
//       .name = "Lantern Night", .folder = "lantern-night", .assetsVariable = "LANTERN_ASSETS",
//       .assetsDir = "assets"}};
//
// What the engine takes from it:
//   name            the window's title (DesktopOptions::title) and the user
//                   agent of web requests
//   folder          the folders of its own: saved data in $XDG_DATA_HOME/<folder>,
//                   else ~/.local/share/<folder>, else ./<folder>-data
//                   (EngineOptions::DefaultDataDir); made content in
//                   $XDG_CACHE_HOME/<folder>, else ~/.cache/<folder>
//                   (ContentCache::DefaultFolder)
//   assetsVariable  an environment variable that, when set, names the assets
//                   folder (EngineOptions::DefaultAssetsDir)
//   installedAssets the assets folder of an installed program, relative to the
//                   program's own folder ("../share/<folder>"); used when it
//                   holds scenes/
//   assetsDir       else this one (the source tree's, for a program run where
//                   it was built)
//   bundleFormat    the "format" an asset bundle made for it names
//                   (AssetBundle.hpp); "<folder>-bundle" when empty
// A program that names none is called after its own file ("consumer" keeps
// its data in ~/.local/share/consumer) and finds its assets in ./assets.
#pragma once

#include <filesystem>
#include <string>

namespace engine {

struct Product {
  std::string name;
  std::string folder;
  std::string assetsVariable;
  std::filesystem::path installedAssets;
  std::filesystem::path assetsDir = "assets";
  std::string bundleFormat;
};

// Names the product; a later call replaces an earlier one. Call it before an
// engine starts (the engine's threads read it without a lock).
void SetProduct(Product product);
// The product named, or the one called after the program's file.
const Product& CurrentProduct();

// Names the product from a static object, before main.
struct ProductRegistration {
  explicit ProductRegistration(Product product) { SetProduct(std::move(product)); }
};

}  // namespace engine
