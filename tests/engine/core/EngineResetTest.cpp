#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <typeinfo>

#include "common/EngineFixture.hpp"
#include "engine/AdMediation.hpp"
#include "engine/Application.hpp"
#include "engine/Audio.hpp"
#include "engine/Clock.hpp"
#include "engine/Collider.hpp"
#include "engine/Engine.hpp"
#include "engine/Gui.hpp"
#include "engine/Input.hpp"
#include "engine/KeyValueStore.hpp"
#include "engine/Localization.hpp"
#include "engine/NavMesh.hpp"
#include "engine/Physics.hpp"
#include "engine/QualitySettings.hpp"
#include "engine/Random.hpp"
#include "engine/Reflection.hpp"
#include "engine/Routine.hpp"
#include "engine/Scenes.hpp"
#include "engine/World.hpp"

namespace {

using engine::Engine;
using engine::EngineOptions;

int ticks = 0;  // bumped by every Ticker routine step and delayed Tick call

// Runs a routine that ticks every frame and asks for a delayed Tick.
class Ticker : public engine::Component {
 public:
  void Start() override {
    StartRoutine(TickEveryFrame());
    Invoke("Tick", 0.5f);
  }
  void Tick() { ++ticks; }

 private:
  engine::Routine TickEveryFrame() {
    for (;;) {
      ++ticks;
      co_await engine::NextFrame{};
    }
  }
};
ENGINE_REGISTER_COMPONENT(Ticker) { type.Method("Tick", &Ticker::Tick); }

// Everything of an engine a game can see, as one text so a difference reads
// plainly in a failure. Draws one random number, the same for both engines.
std::string Observe(Engine& e) {
  std::ostringstream out;
  out << "objects " << e.world().objects().size() << ", components " << e.world().componentCount()
      << ", scene '" << e.scenes().activeSceneName() << "', load pending " << e.scenes().loadPending()
      << ", time " << e.clock().time() << "/" << e.clock().unscaledTime() << ", frame "
      << e.clock().frameCount() << ", time scale " << e.clock().timeScale() << ", target fps "
      << e.clock().targetFrameRate() << ", random " << e.random().NextBits() << ", key A "
      << e.input().GetKey(engine::Key::A) << ", gui clicks " << e.input().pendingGuiClicks().size()
      << ", store " << e.store().HasKey("left") << ", focus " << e.application().hasFocus << ", paused "
      << e.application().paused << ", quit " << e.application().quitRequested << ", screen "
      << e.application().screenWidth << ", urls " << e.application().openedUrls.size() << ", volume "
      << e.audio().volume << ", audio pause " << e.audio().pause << ", shadows " << e.quality().shadows
      << ", language '" << e.localization().language() << "', plugin " << typeid(e.adMediation()).name()
      << ", colliders " << e.physics().colliderCount() << ", static version " << e.physics().staticVersion()
      << ", shape reads " << e.physics().updateCount() << ", gui commands " << e.gui().lastPass().size();
  return out.str();
}

struct Leftover {
  const char* what;
  std::function<void(Engine&)> leave;
};

const Leftover kLeftovers[] = {
    {"objects, one kept across loads",
     [](Engine& e) { e.world().DontDestroyOnLoad(e.world().CreateObject("Kept")); }},
    {"a loaded scene and a load asked for",
     [](Engine& e) {
       e.scenes().LoadSceneFromText("Left", R"({"objects": [{"name": "A"}, {"name": "B"}]})");
       e.scenes().LoadScene("Menu");
     }},
    {"routines and delayed calls waiting",
     [](Engine& e) {
       e.world().CreateObject("T").AddComponent<Ticker>();
       e.Frame(1.0 / 60);
     }},
    {"frames run at a time scale",
     [](Engine& e) {
       e.clock().SetTimeScale(0.25f);
       e.clock().SetTargetFrameRate(30);
       for (int i = 0; i < 5; ++i) e.Frame(1.0 / 60);
     }},
    {"random numbers drawn", [](Engine& e) { e.random().NextBits(); }},
    {"a key held and a GUI click queued",
     [](Engine& e) {
       e.input().PressKey(engine::Key::A);
       e.input().QueueGuiClick("Play");
     }},
    {"a stored value", [](Engine& e) { e.store().SetInt("left", 1); }},
    {"application state",
     [](Engine& e) {
       e.SetFocus(false);
       e.SetPaused(true);
       e.application().quitRequested = true;
       e.application().screenWidth = 640;
       e.application().openedUrls.push_back("https://example.com/");
     }},
    {"listener and quality",
     [](Engine& e) {
       e.audio().volume = 0.1f;
       e.audio().pause = true;
       e.quality().shadows = false;
     }},
    {"a language chosen",
     [](Engine& e) {
       e.localization().LoadFromText(R"({"languages": ["English", "Russian"], "phrases": {}})", "test");
       e.localization().SetLanguage("Russian");
     }},
    {"another ad plugin",
     [](Engine& e) { e.SetAdMediation(std::make_shared<engine::ScriptedAdMediation>()); }},
    {"colliders read into the physics world",
     [](Engine& e) {
       auto& floor = e.world().CreateObject("Floor");
       floor.AddComponent<engine::BoxCollider>().isStatic = true;
       e.Frame(1.0 / 60);
       e.physics().Sync();
     }},
};

// A reset engine cannot be told from a new one, whatever the last session
// left behind; nothing of it runs again after the reset.
TEST(EngineResetTest, ResetEngineIsAsNew) {
  EngineOptions options;
  options.seed = 77;
  std::string fresh;
  {
    Engine reference(options);
    fresh = Observe(reference);
  }
  for (const Leftover& leftover : kLeftovers) {
    SCOPED_TRACE(leftover.what);
    Engine e(options);
    testing_support::LogCapture quiet;
    leftover.leave(e);
    e.Reset();
    EXPECT_EQ(Observe(e), fresh);
    ticks = 0;
    for (int i = 0; i < 60; ++i) e.Frame(1.0 / 60);
    EXPECT_EQ(ticks, 0) << "a routine or delayed call of the last session ran";
    EXPECT_EQ(e.world().objects().size(), 0u);
  }
}

// Reset ends the session as shutting down does: objects hear OnDestroy, the
// shutdown actions run once (not again when the engine goes), the store is
// saved and read back from the data folder, as a new engine on that folder
// would find it.
TEST(EngineResetTest, ResetShutsDownOnceAndKeepsSavedData) {
  testing_support::TempDir dir;
  EngineOptions options;
  options.dataDir = dir.path;
  int shutdowns = 0;
  {
    Engine e(options);
    e.OnShutdown([&] { ++shutdowns; });
    e.store().SetString("name", "kept");
    e.Reset();
    EXPECT_EQ(shutdowns, 1);
    EXPECT_EQ(e.store().GetString("name"), "kept");
    e.store().SetString("name", "changed");
  }
  EXPECT_EQ(shutdowns, 1);
  Engine later(options);
  EXPECT_EQ(later.store().GetString("name"), "changed");
}

}  // namespace
