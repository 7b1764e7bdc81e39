// FramePresenter: draws what the engine's frame holds into the bound
// framebuffer: the main camera's view of the world, then the interface over it.
// Both the window and the off-screen path present through one.
//
//   engine::FramePresenter presenter;          // a GL context must be current
//   engine.Frame(delta);
//   presenter.Draw(engine, width, height);
//   engine::Log::Info(std::to_string(presenter.stats().drawCalls));
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "present/Gl.hpp"
#include "present/GpuTimer.hpp"

namespace engine {

class Engine;
class SceneRenderer;
class InterfacePainter;

class FramePresenter {
 public:
  // Makes the renderer and the painter; throws std::runtime_error when a
  // shader or a resource cannot be made.
  FramePresenter();
  ~FramePresenter();
  FramePresenter(const FramePresenter&) = delete;
  FramePresenter& operator=(const FramePresenter&) = delete;

  // A frame begins (after the previous one's swap): the GPU's figure for it
  // counts from here. Without it, it counts from Draw.
  void MarkFrameStart() { timer_.MarkFrameStart(); }
  // Whether the world's view may fade in (SceneRenderer::AllowFadeIn).
  void AllowFadeIn(bool allow);
  // The world, then the interface, at `width` x `height` framebuffer pixels.
  void Draw(Engine& engine, int width, int height);
  // What the latest Draw cost: the world's and the interface's together.
  const RenderStats& stats() const { return stats_; }
  // How long a recent frame kept the GPU (see GpuTimer); none where the
  // driver cannot time it. It lags a few frames behind: the timer never makes
  // the frame wait for the GPU.
  std::optional<double> gpuSeconds() const { return timer_.latest(); }

 private:
  std::unique_ptr<SceneRenderer> scene_;
  std::unique_ptr<InterfacePainter> interface_;
  RenderStats stats_;
  GpuTimer timer_;
};

// Writes the pixels of the framebuffer bound for reading to a PNG and logs
// where it went; logs a warning and returns false when it cannot.
bool SaveScreenshot(const std::string& path, int width, int height);

// The file of frame `frame` in a run of `count` screenshots written to
// `path`: `path` itself for a single one, else its name with the frame's
// number before the extension ("shot.png", frame 75: "shot-0075.png").
std::string ScreenshotSequencePath(const std::string& path, std::uint64_t frame, std::uint64_t count);

// Picks and claims the file for a screenshot taken at `now` in `folder`:
// "screenshot-20270104-203015-042.png" (local date, time, milliseconds), or,
// when that name is taken, the same with "-2", "-3", ... before the
// extension. The file is created empty and exclusively, so an existing file
// (or a link planted at the name) is never written through; the screenshot
// then overwrites only this empty file. Empty, with `error` set, when no
// file can be created there.
std::string ClaimScreenshotPath(const std::filesystem::path& folder,
                                std::chrono::system_clock::time_point now, std::string& error);

}  // namespace engine
