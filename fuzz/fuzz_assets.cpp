// The settings-asset loader on arbitrary JSON: the input is the asset file
// "Fuzz" (and, after a NUL byte, a second file "Other" it may refer to) in a
// resource folder placed before the game's own, so {"asset": "Other"},
// {"asset": "Fuzz"} (itself) and the game's real assets can all be reached.
// The loaded asset is asked for as each registered class and its bases.
#include <cstdint>
#include <memory>
#include <string_view>

#include "FuzzSupport.hpp"
#include "engine/Assets.hpp"
#include "engine/Gui.hpp"
#include "engine/LoadError.hpp"
#include "zorva/ads/RewardsTemplate.hpp"
#include "zorva/overlay/ElementStyle.hpp"
#include "zorva/overlay/Localization.hpp"
#include "zorva/overlay/LocalizationText.hpp"
#include "zorva/pause/PauseTemplate.hpp"
#include "zorva/settings/BootstrapSettings.hpp"
#include "zorva/settings/PlatformMapping.hpp"
#include "zorva/settings/RuntimeAssets.hpp"
#include "zorva/settings/RuntimeSettings.hpp"

namespace {

template <class T>
void LoadAs(engine::AssetStore& store, std::string_view path) {
  try {
    (void)store.Load<T>(path);
  } catch (const engine::LoadError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz_support::QuietLog();
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find('\0');
  const auto& dir = fuzz_support::ScratchDir();
  fuzz_support::WriteFile(dir / "Fuzz.json", input.substr(0, split));
  fuzz_support::WriteFile(dir / "Other.json",
                          split == std::string_view::npos ? std::string_view("{}") : input.substr(split + 1));

  engine::AssetStore store(dir);
  store.AddRoot(engine::EngineOptions::DefaultAssetsDir() / "Resources");
  LoadAs<engine::Asset>(store, "Fuzz");
  LoadAs<zorva::RuntimeSettings>(store, "Fuzz");
  LoadAs<zorva::BootstrapSettings>(store, "Fuzz");
  LoadAs<zorva::RuntimeAssets>(store, "Fuzz");
  LoadAs<zorva::PlatformMapping>(store, "Fuzz");
  LoadAs<zorva::BasePauseTemplate>(store, "Fuzz");
  LoadAs<zorva::DefaultPauseTemplate>(store, "Fuzz");
  LoadAs<zorva::BaseRewardsTemplate>(store, "Fuzz");
  LoadAs<zorva::Localization>(store, "Fuzz");
  LoadAs<zorva::LocalizationText>(store, "Fuzz");
  LoadAs<zorva::ElementStyle>(store, "Fuzz");
  LoadAs<engine::Font>(store, "Fuzz");
  LoadAs<engine::Material>(store, "Fuzz");
  LoadAs<engine::Asset>(store, "Other");
  return 0;
}
