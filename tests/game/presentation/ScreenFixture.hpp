// Runs the program in a real window on a private X server (Xvfb, drawn by
// Mesa's software renderer) and reads back the screenshots it writes.
#pragma once

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "common/ProgramRunner.hpp"
#include "stb_image.h"

namespace screen_test {

namespace fs = std::filesystem;

// An X server of our own for one test. It picks a free display itself
// (-displayfd), so tests running side by side never race for one.
class XServer {
 public:
  XServer() {
    int fds[2];
    if (::pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> args = {"Xvfb", "-displayfd",   "3",         "-screen",
                                     "0",    "1920x1200x24", "-nolisten", "tcp"};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    if (posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    std::string number;
    char c = 0;
    while (pid_ > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(fds[0]);
    if (!number.empty()) display_ = ":" + number;
  }
  ~XServer() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  // ":N", or empty when the server did not start.
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

struct Image {
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;

  bool empty() const { return rgba.empty(); }
  // Luminance 0..255 of a pixel.
  double Luma(int x, int y) const {
    const unsigned char* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    return 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2];
  }
  // Mean luminance of a rectangle given in fractions of the image.
  double MeanLuma(double x0, double y0, double x1, double y1) const {
    double sum = 0;
    int count = 0;
    for (int y = static_cast<int>(y0 * height); y < static_cast<int>(y1 * height); ++y)
      for (int x = static_cast<int>(x0 * width); x < static_cast<int>(x1 * width); ++x, ++count)
        sum += Luma(x, y);
    return count > 0 ? sum / count : 0.0;
  }
  // Pixels of a rectangle (fractions) brighter than `luma`.
  int BrightPixels(double x0, double y0, double x1, double y1, double luma) const {
    int count = 0;
    for (int y = static_cast<int>(y0 * height); y < static_cast<int>(y1 * height); ++y)
      for (int x = static_cast<int>(x0 * width); x < static_cast<int>(x1 * width); ++x)
        count += Luma(x, y) > luma;
    return count;
  }
  // Mean absolute difference per channel from another image of the same size.
  double Difference(const Image& other) const {
    if (other.rgba.size() != rgba.size() || rgba.empty()) return 255.0;
    double sum = 0;
    for (std::size_t i = 0; i < rgba.size(); ++i)
      if (i % 4 != 3) sum += std::abs(static_cast<int>(rgba[i]) - static_cast<int>(other.rgba[i]));
    return sum / (static_cast<double>(rgba.size()) * 0.75);
  }
};

// The columns of a rectangle holding a bright (text) pixel: first and last, -1 for none.
inline std::pair<int, int> InkedColumns(const Image& image, int x0, int y0, int x1, int y1) {
  int first = -1, last = -1;
  for (int x = x0; x < x1; ++x)
    for (int y = y0; y < y1; ++y)
      if (image.Luma(x, y) > 150) {
        if (first < 0) first = x;
        last = x;
        break;
      }
  return {first, last};
}

inline Image LoadPng(const fs::path& file) {
  Image image;
  int channels = 0;
  unsigned char* data = stbi_load(file.c_str(), &image.width, &image.height, &channels, 4);
  if (data == nullptr) return image;
  image.rgba.assign(data, data + static_cast<std::size_t>(image.width) * image.height * 4);
  stbi_image_free(data);
  return image;
}

// A program test with a window: the program runs on the test's own X server,
// with OpenAL's silent driver so no sound card is needed.
// An assets folder under `dir` that is the game's own with some files of the
// test's (paths relative to the assets folder), as an environment entry for
// the program. Folders are made afresh and the game's files linked into them.
inline std::string AssetsWith(const fs::path& dir, const std::map<std::string, std::string>& files) {
  const fs::path source = VRAKEL_SOURCE_DIR "/game/assets";
  const fs::path assets = dir / "assets";
  fs::remove_all(assets);
  for (const auto& entry : fs::recursive_directory_iterator(source)) {
    const fs::path relative = fs::relative(entry.path(), source);
    if (entry.is_directory()) {
      fs::create_directories(assets / relative);
    } else if (!files.contains(relative.generic_string())) {
      fs::create_symlink(entry.path(), assets / relative);
    }
  }
  for (const auto& [path, text] : files) {
    fs::create_directories((assets / path).parent_path());
    std::ofstream(assets / path) << text;
  }
  return "VRAKEL_ASSETS=" + assets.string();
}

class ScreenTest : public testing_support::Program {
 protected:
  void SetUp() override {
    Program::SetUp();
    if (IsSkipped()) return;
    ASSERT_FALSE(server_.display().empty()) << "Xvfb did not start (is the xvfb package installed?)";
  }

  // Runs the program in a window with `args` and a screenshot of frame
  // `frame` into `name`; returns the image (empty if none was written).
  Image Shot(const std::string& name, std::uint64_t frame, std::vector<std::string> args,
             std::vector<std::string> environment = {}) {
    const fs::path file = dir_ / name;
    std::vector<std::string> all = {"--log",
                                    log().string(),
                                    "--data-dir",
                                    (dir_ / "data").string(),
                                    "--screenshot",
                                    file.string(),
                                    "--screenshot-frame",
                                    std::to_string(frame),
                                    "--frames",
                                    std::to_string(frame + 1)};
    all.insert(all.end(), args.begin(), args.end());
    environment.push_back("DISPLAY=" + server_.display());
    environment.push_back("ALSOFT_DRIVERS=null");
    // Under the sanitizers: Mesa's GLX driver is unloaded at exit with
    // allocations still held, which LeakSanitizer reports against an unknown
    // module. Memory errors are still caught; the off-screen (EGL) runs keep
    // leak checking.
    environment.push_back("ASAN_OPTIONS=detect_leaks=0");
    testing_support::Child child(dir_, all, environment);
    const int status = child.Wait(std::chrono::seconds(120));
    EXPECT_EQ(status, 0) << child.err();
    lastLog_ = testing_support::ReadFile(log());
    EXPECT_NE(lastLog_.find("Window open"), std::string::npos) << "not drawn in a window:\n" << lastLog_;
    Image image = LoadPng(file);
    EXPECT_FALSE(image.empty()) << "no screenshot " << file << "\n" << child.err();
    return image;
  }
  // Keeps a picture for a person to look at when VRAKEL_KEEP_SCREENSHOTS names a folder.
  void Keep(const std::string& name) const {
    if (const char* folder = std::getenv("VRAKEL_KEEP_SCREENSHOTS")) {
      std::error_code ignored;
      fs::create_directories(folder, ignored);
      fs::copy_file(dir_ / name, fs::path(folder) / name, fs::copy_options::overwrite_existing, ignored);
    }
  }

  // screen_test::AssetsWith in this test's folder.
  std::string AssetsWith(const std::map<std::string, std::string>& files) const {
    return screen_test::AssetsWith(dir_, files);
  }
  // The game's settings with the SDK's language inside the editor changed.
  static std::string RuntimeSettingsIn(const std::string& language) {
    std::string text =
        testing_support::ReadFile(VRAKEL_SOURCE_DIR "/game/assets/Resources/ZorvaSDK/RuntimeSettings.json");
    const std::string from = "\"LanguageType\": \"English\"";
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << "the shipped settings no longer say " << from;
    if (at != std::string::npos) text.replace(at, from.size(), "\"LanguageType\": \"" + language + "\"");
    return text;
  }

  XServer server_;
  std::string lastLog_;
};

}  // namespace screen_test
