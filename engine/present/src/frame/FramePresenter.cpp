/*
 * Draws a frame as scene first and interface second, and handles the files that screenshots go to.
 * Draw leaves timing and combined statistics behind for the frame. The free functions are separate
 * from it: one writes the framebuffer to a PNG, one numbers the files of a sequence, and one
 * reserves an unused name in a folder.
 */
#include "present/FramePresenter.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "engine/Log.hpp"
#include "present/InterfacePainter.hpp"
#include "present/OffscreenContext.hpp"
#include "present/SceneRenderer.hpp"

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
  // Assigning the scene's counts first discards the previous frame's total before the interface's
  // are added.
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

// A single shot keeps its path as given. Otherwise "shots/run.png" at frame 7 becomes
// "shots/run-0007.png"; four digits are a minimum, so frame 12345 gives "-12345".
std::string ScreenshotSequencePath(const std::string& path, std::uint64_t frame, std::uint64_t count) {
  if (count <= 1) return path;
  const std::filesystem::path file(path);
  char number[32];
  std::snprintf(number, sizeof number, "-%04llu", static_cast<unsigned long long>(frame));
  return (file.parent_path() / (file.stem().string() + number + file.extension().string())).string();
}

std::string ClaimScreenshotPath(const std::filesystem::path& folder,
                                std::chrono::system_clock::time_point now, std::string& error) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const long long milliseconds =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm local{};
  localtime_r(&seconds, &local);
  char stamp[64];
  std::strftime(stamp, sizeof stamp, "screenshot-%Y%m%d-%H%M%S", &local);
  char base[80];
  // The remainder is negative for a time before the epoch: -1 becomes 999, keeping the field at
  // three digits.
  std::snprintf(base, sizeof base, "%s-%03lld", stamp, milliseconds < 0 ? milliseconds + 1000 : milliseconds);
  // A held key or a script can ask many times within one millisecond; the
  // counter has room for far more than a frame can take.
  constexpr int kMostTries = 1000;
  for (int n = 1; n <= kMostTries; ++n) {
    const std::string name = std::string(base) + (n == 1 ? "" : "-" + std::to_string(n)) + ".png";
    const std::string path = (folder / name).string();
    // O_EXCL makes checking and creating one step, so two callers can't be given the same name.
    // The empty file stays behind to hold the name for the caller.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd >= 0) {
      ::close(fd);
      return path;
    }
    // Just a taken name is worth another try; a missing folder or denied permission would fail for
    // every suffix.
    if (errno != EEXIST) {
      error = "cannot create " + path + ": " + std::strerror(errno);
      return {};
    }
  }
  error = "every name for " + std::string(base) + " in " + folder.string() + " is taken";
  return {};
}

}  // namespace engine
