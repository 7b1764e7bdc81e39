// HeadlessBackend: no window and no audio device.
//
// Implements: a fixed-step clock (60 Hz unless told otherwise) that runs as
// fast as the machine allows, or paced to real time; input, focus, pause,
// page messages and quitting from a script (see Script.hpp); URLs recorded in
// ApplicationState::openedUrls instead of opening a browser.
// Does not: draw anything or play sound.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "engine/Backend.hpp"
#include "engine/Script.hpp"

namespace engine {

struct HeadlessOptions {
  double step = 1.0 / 60.0;
  // Sleep so that frames take real time (for a person watching the log).
  bool realTime = false;
  std::vector<ScriptAction> script;
  // Where the script's `screenshot FILE` lines go: whoever draws the frames
  // off-screen takes them (none: they are skipped with a warning).
  std::function<void(const std::string& file)> screenshot;
  // The clock real time is kept by, in seconds, and the wait on it: the
  // steady clock and a sleep unless the caller brings its own.
  std::function<double()> clock;
  std::function<void(double seconds)> sleep;
};

class HeadlessBackend final : public Backend {
 public:
  explicit HeadlessBackend(HeadlessOptions options);
  std::string_view name() const override { return "headless"; }
  double BeginFrame(Engine& engine) override;
  void EndFrame(Engine& engine) override;
  bool wantsQuit() const override { return script_.quit(); }

 private:
  HeadlessOptions options_;
  ScriptPlayer script_;
  bool started_ = false;
  double frameStart_ = 0.0;
};

}  // namespace engine
