// The command line of the vrakel program.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/AdMediation.hpp"
#include "engine/QualitySettings.hpp"

namespace app {

struct ProgramOptions {
  bool help = false;
  bool version = false;
  bool headless = false;
  std::optional<std::uint64_t> frames;  // none: until the game or the user quits
  std::string scene = "Startup";
  std::optional<std::uint64_t> seed;
  bool editor = false;
  bool mobile = false;
  float dpi = 0.0f;  // 0: the screen's own
  bool autoplay = false;
  bool explore = false;           // with autoplay: the player who knows only what it sees
  std::uint64_t matches = 1;      // with autoplay
  std::filesystem::path script;   // empty: no script
  std::filesystem::path dataDir;  // empty: the user's data folder
  std::filesystem::path logFile;  // empty: console only
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  std::filesystem::path audioOut;                        // empty: no sound is mixed headless
  std::filesystem::path screenshot;                      // empty: none
  std::optional<std::uint64_t> screenshotFrame;          // none: kDefaultScreenshotFrame
  std::optional<std::uint64_t> screenshotCount;          // none: one frame
  std::optional<std::uint64_t> benchmarkFrames;          // none: no benchmark
  engine::StandInAdMediation::Faults adFaults;           // how the stand-in ad plugin misbehaves
  std::optional<engine::RenderScaleChoice> renderScale;  // none: the saved setting

  static constexpr std::uint64_t kDefaultScreenshotFrame = 60;
};

// A command line that cannot be run; what() says which option and why.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads the arguments after the program name. Options take their value as the
// next argument or after '=' ("--frames 5", "--frames=5"). Throws UsageError.
ProgramOptions ParseOptions(const std::vector<std::string_view>& args);

// The option list, one line each.
std::string Usage(std::string_view program);

}  // namespace app
