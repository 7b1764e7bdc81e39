/*
 * Draws each frame as the scene followed by the interface, timed as one span, and saves
 * framebuffer contents as PNG screenshots, whose failures are logged and returned as false.
 */
#include "engine/FramePresenter.hpp"

#include <cstdio>
#include <filesystem>

#include "engine/InterfacePainter.hpp"
#include "engine/Log.hpp"
#include "engine/OffscreenContext.hpp"
#include "engine/SceneRenderer.hpp"

namespace engine {

FramePresenter::FramePresenter()
    : scene_(std::make_unique<SceneRenderer>()), interface_(std::make_unique<InterfacePainter>()) {}

FramePresenter::~FramePresenter() = default;

void FramePresenter::AllowFadeIn(bool allow) { scene_->AllowFadeIn(allow); }

void FramePresenter::Draw(Engine& engine, int width, int height) {
  timer_.Begin();
  scene_->Render(engine, width, height);
  interface_->Paint(engine, width, height);
  timer_.End();
  // Assigning first drops the last frame's numbers, so the interface's are added to this frame's
  // scene only.
  stats_ = scene_->stats();
  stats_.Add(interface_->stats());
}

bool SaveScreenshot(const std::string& path, int width, int height) {
  std::string error;
  if (!WritePng(path, width, height, ReadFramebuffer(width, height), error)) {
    Log::Warning("Screenshot not written: " + error + ".");
    return false;
  }
  Log::Info("Screenshot written to " + path + ".");
  return true;
}

// With a count of 2 or more, frame 7 of shots/a.png becomes shots/a-0007.png; the padding keeps
// names sorted up to frame 9999.
std::string ScreenshotSequencePath(const std::string& path, std::uint64_t frame, std::uint64_t count) {
  if (count <= 1) return path;
  const std::filesystem::path file(path);
  char number[32];
  std::snprintf(number, sizeof number, "-%04llu", static_cast<unsigned long long>(frame));
  return (file.parent_path() / (file.stem().string() + number + file.extension().string())).string();
}

}  // namespace engine
