#include "engine/HeadlessBackend.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>
#include <utility>

#include "engine/Application.hpp"
#include "engine/Engine.hpp"
#include "engine/Log.hpp"

namespace engine {
namespace {

double Now() {
  using Seconds = std::chrono::duration<double>;
  return std::chrono::duration_cast<Seconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

HeadlessBackend::HeadlessBackend(HeadlessOptions options) : options_(std::move(options)) {
  if (!std::isfinite(options_.step) || options_.step <= 0.0) {
    Log::Warning("Headless frame step must be a positive number of seconds; using 1/60.");
    options_.step = 1.0 / 60.0;
  }
  // Scripts made by hand in code need not be sorted; the order of actions
  // within a frame is kept.
  std::stable_sort(options_.script.begin(), options_.script.end(),
                   [](const ScriptAction& a, const ScriptAction& b) { return a.frame < b.frame; });
}

double HeadlessBackend::BeginFrame(Engine& engine) {
  // frameStart_ is zero only before the first frame: the steady clock never reads 0 again.
  if (frameStart_ == 0.0) {
    frameStart_ = Now();
    // Application::OpenURL records the address itself; with no browser to
    // start, the opener has nothing left to do.
    engine.application().urlOpener = [](const std::string&) {};
  }

  InputState& input = engine.input();
  // Releases and pointer-ups held over from the last frame come first, so that
  // a key or click of this frame starts from a clean state.
  for (Key key : releaseNextFrame_) input.ReleaseKey(key);
  releaseNextFrame_.clear();
  if (pointerUpNextFrame_) {
    input.PointerUp(input.pointerPosition());
    pointerUpNextFrame_ = false;
  }

  // An action whose frame has passed (the backend came in late) still applies, at once.
  const std::uint64_t frame = engine.clock().nextFrame();
  while (next_ < options_.script.size() && options_.script[next_].frame <= frame) {
    Apply(options_.script[next_++], engine);
  }
  return options_.step;
}

void HeadlessBackend::EndFrame(Engine&) {
  if (!options_.realTime) return;
  // Frames are paced against a running deadline rather than each frame's own
  // start, so sleeping late does not make the whole run drift behind.
  const double deadline = frameStart_ + options_.step;
  const double now = Now();
  if (now < deadline) std::this_thread::sleep_for(std::chrono::duration<double>(deadline - now));
  // After a stall longer than a frame, start over from now instead of racing to catch up.
  frameStart_ = now > deadline + options_.step ? now : deadline;
}

void HeadlessBackend::Apply(const ScriptAction& action, Engine& engine) {
  InputState& input = engine.input();
  using Kind = ScriptAction::Kind;
  switch (action.kind) {
    case Kind::KeyDown: input.PressKey(action.key); break;
    case Kind::KeyUp:
      // Up in the frame it went down would hide the press from GetKey: the
      // key is let go at the start of the next frame instead, like a tap.
      if (input.GetKeyDown(action.key)) {
        releaseNextFrame_.push_back(action.key);
      } else {
        input.ReleaseKey(action.key);
      }
      break;
    case Kind::MouseMove: input.MoveMouse(action.vector); break;
    case Kind::Click:
      input.PointerDown(action.vector);
      pointerUpNextFrame_ = true;
      break;
    case Kind::GuiClick: input.QueueGuiClick(action.text); break;
    case Kind::Focus: engine.SetFocus(action.flag); break;
    case Kind::Pause: engine.SetPaused(action.flag); break;
    case Kind::Message: Application::DeliverMessage(action.object, action.method, action.text); break;
    case Kind::Quit:
      quit_ = true;
      engine.application().quitRequested = true;
      break;
  }
}

}  // namespace engine
