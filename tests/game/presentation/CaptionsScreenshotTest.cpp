// A caption as a player sees it in the real level: run until out of breath
// with captions on, and the line shows at the bottom of the frame, its text
// standing out from its backing by far more than the 4.5:1 readable text
// needs; with captions off the same frame has none.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "SceneJson.hpp"
#include "ScreenFixture.hpp"
#include "engine/KeyValueStore.hpp"

namespace {

using scene_json::Find;

using nlohmann::json;
using screen_test::Image;
namespace fs = std::filesystem;

// The contrast ratio of two display lumas (relative luminance, flare 0.05).
double ContrastRatio(double a, double b) {
  const auto linear = [](double luma) { return std::pow(luma / 255.0, 2.2); };
  const double hi = std::max(linear(a), linear(b)), lo = std::min(linear(a), linear(b));
  return (hi + 0.05) / (lo + 0.05);
}

// The lumas of a rectangle of pixels, sorted.
std::vector<double> Lumas(const Image& image, int x0, int y0, int x1, int y1) {
  std::vector<double> lumas;
  for (int y = std::max(y0, 0); y < std::min(y1, image.height); ++y)
    for (int x = std::max(x0, 0); x < std::min(x1, image.width); ++x) lumas.push_back(image.Luma(x, y));
  std::sort(lumas.begin(), lumas.end());
  return lumas;
}

double Quantile(const std::vector<double>& sorted, double q) {
  return sorted.empty() ? 0.0 : sorted[static_cast<std::size_t>(q * (sorted.size() - 1))];
}

class CaptionsScreenshot : public screen_test::ScreenTest {
 protected:
  // Frame `frame` of the level, off-screen at 1280 x 720, the player running
  // ahead from the start with the figure far off and still, captions on or off.
  Image Running(const std::string& name, bool captions, int frame) {
    std::ifstream file(VRAKEL_SOURCE_DIR "/game/assets/scenes/Game.json");
    json level = json::parse(file);
    json* stalker = Find(level["objects"], "stalker");
    EXPECT_NE(stalker, nullptr);
    if (stalker != nullptr) {
      (*stalker)["position"] = {-70.0, 1.2, -70.0};
      for (json& c : (*stalker)["components"])
        if (c["type"] == "VrakelMan") c["enabled"] = false;
    }
    fs::create_directories(dir_ / "data");
    std::ofstream(dir_ / "data" / "prefs.json")
        << engine::KeyValueStore::Encode({{"Captions", captions ? 1 : 0}});
    const fs::path script = Write("run.txt", "1 key_down W\n1 key_down LeftShift\n");
    const fs::path shot = dir_ / name;
    testing_support::Child child(dir_,
                                 Headless({"--scene", "Game", "--seed", "3", "--script", script.string(),
                                           "--screenshot", shot.string(), "--screenshot-frame",
                                           std::to_string(frame), "--frames", std::to_string(frame + 1)}),
                                 {AssetsWith({{"scenes/Game.json", level.dump()}})});
    EXPECT_EQ(child.Wait(std::chrono::seconds(180)), 0) << child.err();
    Keep(name);
    return screen_test::LoadPng(shot);
  }
};

TEST_F(CaptionsScreenshot, OutOfBreathTheLineReadsAtTheBottomOnItsBacking) {
  // Out of breath about 7.2 s into the run; the line stays up 4 s.
  constexpr int kFrame = 8 * 60;
  const Image on = Running("captions-on.png", true, kFrame);
  const Image off = Running("captions-off.png", false, kFrame);
  ASSERT_FALSE(on.empty());
  ASSERT_FALSE(off.empty());
  ASSERT_EQ(on.width, 1280);

  // The caption widget's bottom line at 1280 x 720: 2/3 of the reference
  // sizes, centred, its bottom 36 px (5 %) above the frame's.
  const int bottom = 684, top = bottom - 37, left = 340, right = 940;
  const std::vector<double> withLine = Lumas(on, left, top, right, bottom);
  const std::vector<double> without = Lumas(off, left, top, right, bottom);
  const auto bright = [](const std::vector<double>& l) {
    return std::count_if(l.begin(), l.end(), [](double v) { return v > 160.0; });
  };
  EXPECT_GT(bright(withLine), 300) << "the letters of the line";
  EXPECT_LT(bright(without), 30) << "no line with captions off";

  // The backing is the line's own rectangle, centred: its middle row, away
  // from the letters, is dark; the letters are near white.
  const std::vector<double> inLine = Lumas(on, 520, top + 2, 760, bottom - 2);
  const double text = Quantile(inLine, 0.98);
  const double backing = Quantile(inLine, 0.5);
  EXPECT_GT(text, 200.0);
  EXPECT_LT(backing, 40.0);
  EXPECT_GE(ContrastRatio(text, backing), 7.0) << "text " << text << " on backing " << backing;
}

}  // namespace
