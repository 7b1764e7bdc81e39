#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/EngineFixture.hpp"
#include "engine/Application.hpp"
#include "engine/Assets.hpp"
#include "engine/Clock.hpp"
#include "engine/Engine.hpp"
#include "engine/Gui.hpp"
#include "engine/Scenes.hpp"
#include "zorva/master/ZorvaSDK.hpp"
#include "zorva/settings/RuntimeAssets.hpp"

namespace {

using engine::Engine;
using engine::EngineOptions;
using zorva::ZorvaSDK;

// Starts the SDK as the program does, shows the menu for two seconds and
// gives every line logged on the way.
std::vector<std::string> StartAndShowMenu(Engine& e) {
  testing_support::LogCapture log;
  e.application().systemLanguage = engine::SystemLanguage::English;
  zorva::Bootstrap::Initialize();
  e.scenes().LoadSceneNow("Menu");
  for (int i = 0; i < 120; ++i) e.Frame(1.0 / 60);
  std::vector<std::string> lines;
  for (const auto& line : log.lines)
    lines.push_back(std::string(engine::ToString(line.level)) + " " + line.text);
  return lines;
}

// The loading circle's material: an asset the overlay changes as it turns.
std::shared_ptr<engine::Material> LoadingCircle() {
  auto assets = engine::Assets::Load<zorva::RuntimeAssets>("ZorvaSDK/RuntimeAssets");
  return assets ? assets->LoadingCircleMaterial : nullptr;
}

// A session that left prefs, a time scale, a turned loading circle and an
// advert on screen behind, then a reset and the SDK started again, logs what
// a new process logs, and nothing of the old session comes back: not its
// prefs, its time scale, its pause, its assets, nor the advert's close
// callback.
TEST(ResetSessionTest, ResetEngineStartsAsANewProcess) {
  EngineOptions options;
  options.seed = 5;
  std::vector<std::string> fresh;
  {
    Engine e(options);
    fresh = StartAndShowMenu(e);
  }
  ASSERT_FALSE(fresh.empty());

  Engine e(options);
  StartAndShowMenu(e);
  ZorvaSDK::Prefs()->SetInt("level", 3, true);
  ZorvaSDK::Time()->SetScale(0.25f);
  bool closed = false;
  ZorvaSDK::Ads()->InvokeInterstitial([&] { closed = true; });
  for (int i = 0; i < 10; ++i) e.Frame(1.0 / 60);
  ASSERT_NE(LoadingCircle(), nullptr);
  LoadingCircle()->SetFloat("_RotationAngle", 2.0f);

  e.Reset();
  EXPECT_FALSE(ZorvaSDK::IsInitialized()) << "the reset ends the SDK";
  EXPECT_EQ(StartAndShowMenu(e), fresh);
  EXPECT_EQ(ZorvaSDK::Prefs()->GetInt("level", 0), 0);
  EXPECT_FLOAT_EQ(ZorvaSDK::Time()->Scale(), 1.0f);
  EXPECT_FLOAT_EQ(e.clock().timeScale(), 1.0f);
  EXPECT_FALSE(e.audio().pause);
  EXPECT_EQ(LoadingCircle()->GetFloat("_RotationAngle"), 0.0f);
  for (int i = 0; i < 10 * 60; ++i) e.Frame(1.0 / 60);
  EXPECT_FALSE(closed);
}

}  // namespace
