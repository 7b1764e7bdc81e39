// The match-flow tests' fixture (MatchFixture.hpp).
#include "MatchFixture.hpp"

#include <filesystem>
#include <fstream>

#include "engine/Component.hpp"
#include "engine/Engine.hpp"
#include "engine/Reflection.hpp"
#include "engine/Scenes.hpp"
#include "engine/World.hpp"

namespace testing_support {

// Links the real assets into the temporary folder but makes scenes a folder of its own. Were
// scenes linked as well, the stub files written below would land in the real assets.
StubSceneAssets::StubSceneAssets() {
  const auto real = engine::EngineOptions::DefaultAssetsDir();
  for (const auto& entry : std::filesystem::directory_iterator(real))
    if (entry.path().filename() != "scenes")
      std::filesystem::create_directory_symlink(entry.path(), dir.path / entry.path().filename());
  std::filesystem::create_directory(dir.path / "scenes");
  // An empty object list is enough, because the tests ask only which scene is active.
  for (const char* name : {"Menu", "Game", "Titles", "Level1"})
    std::ofstream(dir.path / "scenes" / (std::string(name) + ".json")) << R"({"objects": []})";
}

engine::EngineOptions StubSceneAssets::Options(bool mobile) const {
  engine::EngineOptions o;
  o.seed = 1234;  // as the game tests' default
  o.assetsDir = dir.path;
  o.mobile = mobile;
  return o;
}

MatchTest::MatchTest(bool startSdk, bool mobile) : StubSceneAssets(), GameTest(Options(mobile), startSdk) {}

// A failed ASSERT or FAIL returns from this function alone; the calling test records the failure
// and runs on.
void MatchTest::Call(std::string_view object, std::string_view typeName, std::string_view method,
                     const engine::MethodArg& arg) {
  // Find does not return inactive objects, so the target must be active when it is called.
  engine::GameObject* o = world().Find(object);
  ASSERT_NE(o, nullptr) << object;
  for (const auto& c : o->components())
    if (c->TypeName() == typeName) {
      ASSERT_TRUE(engine::TypeRegistry::Instance().Call(*c, method, arg)) << method;
      return;
    }
  FAIL() << "no " << typeName << " on " << object;
}

const std::string& MatchTest::ActiveScene() { return engine_.scenes().activeSceneName(); }

}  // namespace testing_support
