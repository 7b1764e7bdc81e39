// The menu tests' fixture: the game's engine with the scripted ad plugin in
// place before the SDK starts, the game's phrases loaded, URLs recorded
// instead of opened, and an assets folder whose scenes folder holds small
// "Menu" and "Game" scenes, so scene loads by name can be seen to happen.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/AdMediation.hpp"
#include "engine/Engine.hpp"
#include "engine/Localization.hpp"
#include "game/GameFixture.hpp"
#include "zorva/master/ZorvaSDK.hpp"

namespace menu_test {

// game/assets with its scenes replaced; one folder for the whole run.
inline const std::filesystem::path& MenuAssetsDir() {
  static testing_support::TempDir dir;
  static const bool made = [] {
    const std::filesystem::path source = std::filesystem::path(VRAKEL_SOURCE_DIR) / "game" / "assets";
    std::filesystem::create_directory_symlink(source / "Resources", dir.path / "Resources");
    std::filesystem::create_directory_symlink(source / "Localization", dir.path / "Localization");
    std::filesystem::create_directory(dir.path / "scenes");
    for (const char* name : {"Menu", "Game"})
      std::ofstream(dir.path / "scenes" / (std::string(name) + ".json"))
          << R"({"objects": [{"name": ")" << name << R"(Marker", "components": []}]})";
    return true;
  }();
  (void)made;
  return dir.path;
}

class MenuTest : public testing_support::GameTest {
 protected:
  explicit MenuTest(engine::EngineOptions options = MenuOptions(false), bool startSdk = true)
      : GameTest(std::move(options), /*startSdk=*/false) {
    engine_.SetAdMediation(plugin);
    engine_.application().urlOpener = [](const std::string&) {};
    engine_.localization().Load(engine_.options().assetsDir / "Localization" / "Phrases.json");
    if (startSdk) zorva::Bootstrap::Initialize();
  }

  // The engine's test options on the menu assets; `mobile` behaves as a phone.
  static engine::EngineOptions MenuOptions(bool mobile = false) {
    engine::EngineOptions options = DefaultOptions();
    options.assetsDir = MenuAssetsDir();
    options.mobile = mobile;
    return options;
  }

  std::shared_ptr<engine::ScriptedAdMediation> plugin = std::make_shared<engine::ScriptedAdMediation>();
};

}  // namespace menu_test
