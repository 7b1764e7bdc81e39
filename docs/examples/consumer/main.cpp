// A game of its own on ZorvaSDK, built against the installed package. It
// starts the engine, which starts the SDK, waits for an advert to load, asks
// for an interstitial at a break, closes it as a player would and checks that
// the game was paused while it showed and goes on after it.
#include <cstdio>
#include <filesystem>

#include "engine/AdMediation.hpp"
#include "engine/Assets.hpp"
#include "engine/Clock.hpp"
#include "engine/Engine.hpp"
#include "engine/Input.hpp"
#include "engine/Log.hpp"
#include "zorva/master/ZorvaSDK.hpp"

namespace {

constexpr double kFrame = 1.0 / 60.0;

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

  Run(engine, 3.0);  // the stand-in loads its creatives
  bool closed = false;
  zorva::ZorvaSDK::Ads()->InvokeInterstitial([&closed] { closed = true; });
  Run(engine, 0.5);
  const bool showing = plugin.IsInterstitialShowing();
  const float pausedScale = engine.clock().timeScale();

  engine.input().QueueGuiClick("Close ad");  // the player closes the advert
  Run(engine, 0.5);

  std::printf("interstitial shown: %s, time scale while shown: %g, closed: %s, time scale after: %g\n",
              showing ? "yes" : "no", pausedScale, closed ? "yes" : "no", engine.clock().timeScale());
  return showing && pausedScale == 0.0f && closed && engine.clock().timeScale() == 1.0f ? 0 : 1;
}
