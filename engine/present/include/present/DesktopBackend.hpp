// DesktopBackend: a real window with GLFW, frames drawn with OpenGL, sound
// through OpenAL, the real clock.
//
// Implements:
//   - a resizable window (or the primary monitor's full screen), high-DPI
//     aware: the engine's screen is the framebuffer in pixels, and pointer
//     positions are scaled to it; F11 or Alt+Enter toggles full screen
//   - keyboard, mouse (motion, the left button as the pointer) and the first
//     gamepad GLFW knows a mapping for: the left stick moves, the right stick
//     looks, the buttons hold the actions registered on them and A, B and the
//     d-pad are also Enter, Escape and the arrows in menus (GamepadMapping)
//   - the cursor as the game asks (Cursor::SetLockState / SetVisible): locked
//     and hidden for mouse look, free in menus
//   - focus and minimising as the application's focus and pause
//   - vsync, and a frame's duration from the real clock (at most 1/4 s, so a
//     stall does not fling the game forward)
//   - a script's timed input on top of the person's (for tests under Xvfb)
//   - screenshots: frame N to a given file, and F12 into the data folder
//   - sound: OpenAL output when there is a device (opened once the first frame
//     is shown), silence (said once) when not
// Does not: touch input, several windows, keyboard layouts other than by key
// position (GLFW reports keys by where they sit on a US keyboard).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Backend.hpp"
#include "engine/Script.hpp"
#include "present/Gl.hpp"

namespace engine {

struct DesktopOptions {
  int width = 1280;  // window size in screen coordinates
  int height = 720;
  bool fullscreen = false;
  bool vsync = true;
  bool sound = true;
  // The window's title; empty for the product's name (Product.hpp).
  std::string title;
  std::vector<ScriptAction> script;
  // A screenshot of frame `screenshotFrame` (0 for the first) to this file,
  // or `screenshotCount` frames in a row from it (ScreenshotSequencePath).
  std::string screenshotPath;
  std::uint64_t screenshotFrame = 0;
  std::uint64_t screenshotCount = 1;
  // Where F12 writes its screenshots.
  std::filesystem::path screenshotFolder;
  // Views whose camera asks for it fade in rather than make the first frame
  // wait for their shaders (Camera::fadeIn). Off where every frame must show
  // the whole view: screenshots and benchmarks.
  bool fadeIn = true;
};

class DesktopBackend final : public Backend {
 public:
  // Opens the window and its OpenGL 3.3 core context; null, with `error`
  // saying why, when there is no display or no such context.
  static std::unique_ptr<DesktopBackend> Create(DesktopOptions options, std::string& error);
  ~DesktopBackend() override;
  DesktopBackend(const DesktopBackend&) = delete;
  DesktopBackend& operator=(const DesktopBackend&) = delete;

  std::string_view name() const override { return "desktop"; }
  double BeginFrame(Engine& engine) override;
  void EndFrame(Engine& engine) override;
  bool wantsQuit() const override;

  // What the latest frame's drawing cost.
  const RenderStats& stats() const;
  // The CPU time the latest frame's swap of buffers took this thread: with
  // vsync a driver may spin while it waits for the display's refresh, which
  // is no part of the frame's cost.
  double swapCpuSeconds() const;
  // The GPU's time for a recent frame, where the driver can time it (see
  // FramePresenter::gpuSeconds).
  std::optional<double> gpuSeconds() const;
  bool fullscreen() const;
  void SetFullscreen(bool on);

  struct State;  // GLFW's callbacks reach it through the window

 private:
  explicit DesktopBackend(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace engine
