// The names F12 screenshots are saved under: one file per press, however
// close together, and never one written over an existing file.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "common/EngineFixture.hpp"
#include "present/FramePresenter.hpp"

namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(ScreenshotPath, PressesWithinOneSecondOrOneMillisecondEachGetTheirOwnFile) {
  testing_support::TempDir dir;
  const auto second = std::chrono::system_clock::from_time_t(1'800'000'000);
  std::set<std::string> names;
  // Two presses in one second, then three within one millisecond.
  for (auto at : {second, second + milliseconds(400), second + milliseconds(999), second + milliseconds(999),
                  second + milliseconds(999)}) {
    std::string error;
    const std::string path = engine::ClaimScreenshotPath(dir.path, at, error);
    ASSERT_FALSE(path.empty()) << error;
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(fs::path(path).parent_path(), dir.path);
    EXPECT_EQ(fs::path(path).extension(), ".png");
    EXPECT_TRUE(fs::path(path).filename().string().starts_with("screenshot-")) << path;
    names.insert(path);
  }
  EXPECT_EQ(names.size(), 5u);
  // The later of one second sorts after the earlier.
  EXPECT_LT(fs::path(*names.begin()).filename(), fs::path(*std::next(names.begin())).filename());
}

TEST(ScreenshotPath, AnExistingFileOrLinkAtTheNameIsLeftAlone) {
  testing_support::TempDir dir;
  const auto at = std::chrono::system_clock::from_time_t(1'800'000'000) + milliseconds(42);
  std::string error;
  const std::string first = engine::ClaimScreenshotPath(dir.path, at, error);
  ASSERT_FALSE(first.empty()) << error;
  { std::ofstream(first, std::ios::binary) << "an earlier screenshot"; }
  // A link planted at the next name, pointing at a file of the player's.
  const fs::path precious = dir.path / "precious.txt";
  { std::ofstream(precious) << "keep"; }
  const fs::path second = fs::path(first).replace_filename(fs::path(first).stem().string() + "-2.png");
  fs::create_symlink(precious, second);

  const std::string third = engine::ClaimScreenshotPath(dir.path, at, error);
  ASSERT_FALSE(third.empty()) << error;
  EXPECT_NE(third, first);
  EXPECT_NE(fs::path(third), second);
  EXPECT_EQ(Read(first), "an earlier screenshot");
  EXPECT_EQ(Read(precious), "keep");
  EXPECT_TRUE(fs::is_symlink(second));
}

TEST(ScreenshotPath, AFolderThatCannotTakeFilesIsAnError) {
  testing_support::TempDir dir;
  std::string error;
  EXPECT_TRUE(
      engine::ClaimScreenshotPath(dir.path / "missing", std::chrono::system_clock::now(), error).empty());
  EXPECT_NE(error.find("cannot create"), std::string::npos) << error;
}

}  // namespace
