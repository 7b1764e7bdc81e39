// Helpers for the match-flow tests: an assets folder whose scenes folder
// holds empty stand-ins for the scenes the match moves to.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "../GameFixture.hpp"
#include "../SdkOnPlatform.hpp"
#include "engine/Assets.hpp"
#include "engine/Component.hpp"
#include "engine/Engine.hpp"
#include "engine/Reflection.hpp"
#include "engine/Scenes.hpp"
#include "engine/World.hpp"
#include "zorva/master/ZorvaSDK.hpp"

namespace testing_support {

// The game's assets with the scenes folder swapped for empty scenes named
// Menu, Game, Titles and Level1, so that a load can be seen to happen.
struct StubSceneAssets {
  StubSceneAssets() {
    const auto real = engine::EngineOptions::DefaultAssetsDir();
    for (const auto& entry : std::filesystem::directory_iterator(real))
      if (entry.path().filename() != "scenes")
        std::filesystem::create_directory_symlink(entry.path(), dir.path / entry.path().filename());
    std::filesystem::create_directory(dir.path / "scenes");
    for (const char* name : {"Menu", "Game", "Titles", "Level1"})
      std::ofstream(dir.path / "scenes" / (std::string(name) + ".json")) << R"({"objects": []})";
  }
  engine::EngineOptions Options(bool mobile = false) const {
    engine::EngineOptions o;
    o.seed = 1234;  // as the game tests' default
    o.assetsDir = dir.path;
    o.mobile = mobile;
    return o;
  }
  TempDir dir;
};

// A game test on the stub scenes. Base order matters: the folder exists
// before the engine reads it.
class MatchTest : private StubSceneAssets, public GameTest {
 protected:
  explicit MatchTest(bool startSdk = true, bool mobile = false)
      : StubSceneAssets(), GameTest(Options(mobile), startSdk) {}

  // Calls a registered method of the first component of type `typeName` on
  // the object named `object`, as a scene event would.
  void Call(std::string_view object, std::string_view typeName, std::string_view method,
            const engine::MethodArg& arg = {}) {
    engine::GameObject* o = world().Find(object);
    ASSERT_NE(o, nullptr) << object;
    for (const auto& c : o->components())
      if (c->TypeName() == typeName) {
        ASSERT_TRUE(engine::TypeRegistry::Instance().Call(*c, method, arg)) << method;
        return;
      }
    FAIL() << "no " << typeName << " on " << object;
  }
  const std::string& ActiveScene() { return engine_.scenes().activeSceneName(); }
};

}  // namespace testing_support
