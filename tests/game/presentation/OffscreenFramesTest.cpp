// Without a window the program still draws the frames it is asked for,
// off-screen: a screenshot, or a run of frames it times.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "ScreenFixture.hpp"

namespace {

using screen_test::Image;
using testing_support::Child;
using testing_support::Program;
using testing_support::ReadFile;
namespace fs = std::filesystem;

class OffscreenFrames : public Program {};

TEST_F(OffscreenFrames, HeadlessScreenshotsDrawTheFrameAskedFor) {
  const fs::path file = dir_ / "menu.png";
  Child child(dir_, Headless({"--scene", "Menu", "--width", "800", "--height", "450", "--screenshot",
                              file.string(), "--screenshot-frame", "5", "--frames", "8"}));
  ASSERT_EQ(child.Wait(), 0) << child.err();
  EXPECT_NE(ReadFile(log()).find("Screenshot written to " + file.string()), std::string::npos);
  const Image menu = screen_test::LoadPng(file);
  ASSERT_EQ(menu.width, 800);
  ASSERT_EQ(menu.height, 450);
  EXPECT_GT(menu.BrightPixels(0.25, 0.08, 0.75, 0.32, 150), 800) << "no title text";
}

// Shader binaries go to the content cache; where it cannot be written the
// frames are drawn all the same and the program says so once, and a later
// start with a working cache takes what the first one stored.
TEST_F(OffscreenFrames, AnUnwritableCacheIsToldOnceAndAWorkingOneIsUsedOnTheNextStart) {
  const fs::path blocked = dir_ / "blocked";
  std::ofstream(blocked) << "a file where the cache folder would go";
  const fs::path working = dir_ / "cache";
  struct Case {
    fs::path cacheHome;
    int warnings;
  };
  const Case cases[] = {{blocked, 1}, {working, 0}, {working, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cacheHome.string());
    const fs::path file = dir_ / "menu.png";
    fs::remove(file);
    Child child(dir_,
                Headless({"--scene", "Menu", "--width", "320", "--height", "180", "--screenshot",
                          file.string(), "--screenshot-frame", "1", "--frames", "2"}),
                {"XDG_CACHE_HOME=" + c.cacheHome.string()});
    ASSERT_EQ(child.Wait(), 0) << child.err();
    EXPECT_TRUE(fs::exists(file)) << "the frame was drawn";
    int warnings = 0;
    for (const std::string& line : testing_support::Lines(ReadFile(log())))
      warnings += line.find("warning\tContent cache: ") == 0;
    EXPECT_EQ(warnings, c.warnings) << ReadFile(log());
  }
  int entries = 0;
  for (const auto& entry : fs::directory_iterator(working / "vrakel"))
    entries += entry.path().filename().string().rfind("entry-gl-program-", 0) == 0;
  EXPECT_GE(entries, 3) << "the scene's and the interface's programs were kept";
}

// The charge bar in the level's top-left corner is drawn in the charge's
// colour along its whole length at a full charge: green, not white.
TEST_F(OffscreenFrames, TheLevelsChargeBarIsDrawnGreenAtAFullCharge) {
  const fs::path file = dir_ / "level.png";
  Child child(dir_, Headless({"--scene", "Game", "--seed", "3", "--width", "1280", "--height", "720",
                              "--screenshot", file.string(), "--screenshot-frame", "5", "--frames", "7"}));
  ASSERT_EQ(child.Wait(), 0) << child.err();
  const Image level = screen_test::LoadPng(file);
  ASSERT_EQ(level.width, 1280);
  // The bar: 300 x 24 reference pixels at (40, 48), two thirds of that here.
  int green = 0, samples = 0;
  for (int x = 32; x < 222; x += 10, ++samples) {
    const unsigned char* p = &level.rgba[(static_cast<std::size_t>(40) * level.width + x) * 4];
    green += p[1] > 200 && p[0] < 60 && p[2] < 60;
  }
  EXPECT_EQ(green, samples) << "pixels of the bar's row that are green";
}

// A run of frames, each file named by its frame, for measuring what changes
// from one frame to the next.
TEST_F(OffscreenFrames, AScreenshotCountWritesThatManyFramesInARow) {
  Child child(dir_, Headless({"--scene", "Menu", "--width", "320", "--height", "180", "--screenshot",
                              (dir_ / "shot.png").string(), "--screenshot-frame", "2", "--screenshot-count",
                              "3", "--frames", "8"}));
  ASSERT_EQ(child.Wait(), 0) << child.err();
  for (int frame = 0; frame < 8; ++frame) {
    SCOPED_TRACE(frame);
    char name[32];
    std::snprintf(name, sizeof name, "shot-%04d.png", frame);
    const bool wanted = frame >= 2 && frame < 5;
    EXPECT_EQ(fs::exists(dir_ / name), wanted);
    if (wanted) {
      EXPECT_EQ(screen_test::LoadPng(dir_ / name).width, 320);
    }
  }
  EXPECT_FALSE(fs::exists(dir_ / "shot.png"));
}

TEST_F(OffscreenFrames, AScreenshotThatCannotBeWrittenIsSaidAndTheRunGoesOn) {
  const fs::path file = dir_ / "missing-folder" / "shot.png";
  Child child(dir_, Headless({"--scene", "Menu", "--screenshot", file.string(), "--screenshot-frame", "2",
                              "--frames", "4"}));
  ASSERT_EQ(child.Wait(), 0) << child.err();
  const std::string log = ReadFile(this->log());
  EXPECT_NE(log.find("warning\tScreenshot not written: cannot write " + file.string()), std::string::npos)
      << log;
  EXPECT_NE(log.find("Stopped after 4 frames"), std::string::npos) << log;
}

TEST_F(OffscreenFrames, TheBenchmarkReportsFrameTimesDrawCallsAndTriangles) {
  Child child(dir_, Headless({"--scene", "Game", "--seed", "3", "--width", "640", "--height", "360",
                              "--benchmark-frames", "30"}));
  ASSERT_EQ(child.Wait(std::chrono::seconds(120)), 0) << child.err();
  const std::string out = child.out();
  ASSERT_NE(out.find("Benchmark: 30 frames at 640 x 360 on "), std::string::npos) << out;
  // "... median 1.23 ms, ...; 10 draw calls and 8427 triangles a frame (median)."
  auto numberBefore = [&](const std::string& words) {
    const std::size_t end = out.find(words);
    if (end == std::string::npos) return -1.0;
    const std::size_t start = out.rfind(' ', end - 1);
    return std::stod(out.substr(start + 1, end - start - 1));
  };
  auto numberAfter = [&](const std::string& words) {
    const std::size_t at = out.find(words);
    return at == std::string::npos ? -1.0 : std::stod(out.substr(at + words.size()));
  };
  EXPECT_GT(numberAfter("median "), 0.0) << out;
  const double drawCalls = numberBefore(" draw calls");
  EXPECT_GT(drawCalls, 0) << out;
  EXPECT_LE(drawCalls, 150);
  EXPECT_GT(numberBefore(" triangles a frame"), 1000) << "the level should take more than a few triangles";
}

TEST_F(OffscreenFrames, TheBenchmarkReportsTheRenderScaleItUsed) {
  struct Case {
    std::vector<std::string> args;
    std::string line;
  };
  const Case cases[] = {
      {{"--render-scale", "0.75"}, "Benchmark: render scale 0.750 (fixed)."},
      {{"--render-scale=auto"}, "(auto, settled "},
      {{}, "(auto, settled "},  // a fresh installation's setting
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::vector<std::string> args = {
        "--scene", "Menu", "--width", "320", "--height", "180", "--benchmark-frames", "10"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    Child child(dir_, Headless(args));
    ASSERT_EQ(child.Wait(std::chrono::seconds(60)), 0) << child.err();
    const std::string out = child.out();
    const std::size_t at = out.find("Benchmark: render scale ");
    ASSERT_NE(at, std::string::npos) << out;
    EXPECT_NE(out.find(c.line), std::string::npos) << out;
    const double scale = std::stod(out.substr(at + 24));
    EXPECT_GE(scale, 0.5);
    EXPECT_LE(scale, 1.0);
  }
}

}  // namespace
