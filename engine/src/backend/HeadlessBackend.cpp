#include "engine/HeadlessBackend.hpp"

#include <chrono>
#include <cmath>
#include <thread>
#include <utility>

#include "engine/Application.hpp"
#include "engine/Clock.hpp"
#include "engine/Engine.hpp"
#include "engine/Log.hpp"

namespace engine {

HeadlessBackend::HeadlessBackend(HeadlessOptions options)
    : options_(std::move(options)), script_(std::move(options_.script)) {
  script_.screenshot = options_.screenshot;
  if (!std::isfinite(options_.step) || options_.step <= 0.0) {
    Log::Warning("Headless frame step must be a positive number of seconds; using 1/60.");
    options_.step = 1.0 / 60.0;
  }
  if (!options_.clock) options_.clock = SteadySeconds;
  if (!options_.sleep)
    options_.sleep = [](double seconds) {
      std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    };
}

double HeadlessBackend::BeginFrame(Engine& engine) {
  if (!started_) {
    started_ = true;
    frameStart_ = options_.clock();
    // Application::OpenURL records the address itself; with no browser to
    // start, the opener has nothing left to do.
    engine.application().urlOpener = [](const std::string&) {};
  }
  script_.BeginFrame(engine);
  return options_.step;
}

void HeadlessBackend::EndFrame(Engine&) {
  if (!options_.realTime) return;
  // Frames are paced against a running deadline rather than each frame's own
  // start, so sleeping late does not make the whole run drift behind.
  const double deadline = frameStart_ + options_.step;
  const double now = options_.clock();
  if (now < deadline) options_.sleep(deadline - now);
  // After a stall longer than a frame, start over from now instead of racing to catch up.
  frameStart_ = now > deadline + options_.step ? now : deadline;
}

}  // namespace engine
