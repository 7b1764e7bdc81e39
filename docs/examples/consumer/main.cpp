// A game of its own on ZorvaSDK, built against the installed package. It
// registers its one action with the engine, starts the engine, which starts
// the SDK, waits for an advert to load, asks for an interstitial when the
// player takes a break (the action's key), closes it as a player would and
// checks that the game was paused while it showed and goes on after it.
#include <cstdio>
#include <filesystem>

#include "engine/ActionMap.hpp"
#include "engine/AdMediation.hpp"
#include "engine/Assets.hpp"
#include "engine/Clock.hpp"
#include "engine/Engine.hpp"
#include "engine/Input.hpp"
#include "engine/Log.hpp"
#include "zorva/master/ZorvaSDK.hpp"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// This game's own action, beside the engine's walking and running.
const engine::Action Rest = engine::RegisterAction(
    {.name = "Rest", .key = engine::Key::R, .caption = "Rest a while", .pad = {engine::PadButton::Back}});

void Run(engine::Engine& engine, double seconds) {
  for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) engine.Frame(kFrame);
}

}  // namespace

int main() {
  engine::Log::Attach([](engine::LogLevel, std::string_view line) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
  });
  engine::EngineOptions options;
  options.assetsDir = CONSUMER_ASSETS_DIR;  // the game's own scenes
  options.seed = 1;
  engine::Engine engine(options);
  engine.assets().AddRoot(std::filesystem::path(ZORVA_ASSETS_DIR) / "Resources");  // the SDK's settings
  engine.Boot("Main");  // the SDK starts here, from its start-up hook, then the scene loads
  auto& plugin = dynamic_cast<engine::StandInAdMediation&>(engine.adMediation());
  plugin.options.failOneIn = 0;  // the stand-in network never fails to load here

  Run(engine, 3.0);                         // the stand-in loads its creatives
  engine.input().PressKey(engine::Key::R);  // the player asks for a break
  const bool rests = engine::Input::GetActionDown(Rest);
  bool closed = false;
  if (rests) zorva::ZorvaSDK::Ads()->InvokeInterstitial([&closed] { closed = true; });
  Run(engine, 0.5);
  const bool showing = plugin.IsInterstitialShowing();
  const float pausedScale = engine.clock().timeScale();

  engine.input().QueueGuiClick("Close ad");  // the player closes the advert
  Run(engine, 0.5);

  std::printf(
      "rested: %s, interstitial shown: %s, time scale while shown: %g, closed: %s, time scale after: %g\n",
      rests ? "yes" : "no", showing ? "yes" : "no", pausedScale, closed ? "yes" : "no",
      engine.clock().timeScale());
  return rests && showing && pausedScale == 0.0f && closed && engine.clock().timeScale() == 1.0f ? 0 : 1;
}
