// Flashes on the real level, counted frame by frame on the program's own
// screenshots (off-screen, on the fixed 60 Hz clock): the stalker near with
// its static, and the police car's lights, with "Reduce flashing" off and on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "FlashCount.hpp"
#include "SceneJson.hpp"
#include "ScreenFixture.hpp"
#include "engine/KeyValueStore.hpp"

namespace {

using scene_json::Component;
using scene_json::Find;

using nlohmann::json;
using screen_test::Image;

// The counter itself, on made-up series of region means.
TEST(FlashCount, CountsSwingsOfATenthOfTheRangeFromTurnToTurn) {
  struct Case {
    const char* what;
    std::vector<double> series;
    std::vector<std::size_t> changes;
  };
  std::vector<double> ramp, flicker, square;
  for (int i = 0; i < 60; ++i) {
    ramp.push_back(i * 2.0);                           // 0 to 118, one way
    flicker.push_back(40.0 + (i % 2 ? 12.0 : -12.0));  // 24 levels peak to peak
    square.push_back(i % 10 < 5 ? 20.0 : 60.0);        // 6 Hz, 40 levels
  }
  std::vector<std::size_t> squareTurns;
  for (std::size_t i = 5; i < 60; i += 5) squareTurns.push_back(i);
  const Case cases[] = {
      {"a slow ramp is one change", ramp, {13}},
      {"a flicker under the threshold is none", flicker, {}},
      {"a square wave turns at every edge", square, squareTurns},
      {"a jump there and back is two", {10, 10, 80, 80, 80, 10, 10}, {2, 5}},
      {"a swing built up over frames counts once it is big enough", {0, 10, 20, 30, 20, 10, 0, -10}, {3, 6}},
      {"nothing at all", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(flash_count::Changes(c.series), c.changes);
  }
  EXPECT_EQ(flash_count::MostInAnyWindow(squareTurns, 60), 11);
  EXPECT_EQ(flash_count::MostInAnyWindow(squareTurns, 11), 3);
  EXPECT_EQ(flash_count::MostInAnyWindow({}, 60), 0);
}

class Flashing : public testing_support::Program {
 protected:
  void SetUp() override {
    Program::SetUp();
    level_ = scene_json::LoadLevel();
    Component(*Find(level_["objects"], "spawnPages"), "SpawnPages")["enabled"] = false;
  }

  json& Object(const std::string& id) { return scene_json::Object(level_, id); }
  void PlacePlayer(double x, double z, double yaw) { scene_json::PlacePlayer(level_, x, z, yaw); }
  // The figure keeps within `distance` of the player by its own rules (it
  // re-rolls its place, never within the catching distance of 5 m), so the
  // glitch follows the distance as in a match.
  // The figure `distance` m up the road from the player (at (0, 6)): its
  // re-roll's reach too short to land anywhere but at 12 m on its bearing,
  // and no jumps at a stare.
  void StalkerAhead(double distance) {
    Object("stalker")["position"] = {0.0, 1.2, 6.0 + distance};
    json& stalker = Component(Object("stalker"), "VrakelMan");
    stalker["teleportDistance"] = 2.0;
    stalker["lookTimeThreshold"] = 100.0;
  }
  void StalkerAway() {
    Object("stalker")["position"] = {-70.0, 1.2, -70.0};
    Component(Object("stalker"), "VrakelMan")["enabled"] = false;
  }

  // Frames `first` to `first + count - 1` of the level as edited, with the
  // player's "Reduce flashing" as given, at 320 x 180.
  std::vector<Image> Frames(const std::string& name, std::uint64_t first, std::uint64_t count, bool reduce,
                            const std::string& script = "") {
    std::filesystem::remove_all(dir_ / "data");
    engine::KeyValueStore store(dir_ / "data" / "prefs.json");
    store.SetInt("ReduceFlashing", reduce ? 1 : 0);
    EXPECT_TRUE(store.Save());
    const std::filesystem::path shots = dir_ / name;
    std::filesystem::create_directories(shots);
    std::vector<std::string> scriptArgs;
    if (!script.empty()) {
      std::ofstream(dir_ / "script.txt") << script;
      scriptArgs = {"--script", (dir_ / "script.txt").string()};
    }
    std::vector<std::string> args =
        Headless({"--scene", "Game", "--seed", "3", "--width", "320", "--height", "180", "--screenshot",
                  (shots / "frame.png").string(), "--screenshot-frame", std::to_string(first),
                  "--screenshot-count", std::to_string(count), "--frames", std::to_string(first + count)});
    args.insert(args.end(), scriptArgs.begin(), scriptArgs.end());
    testing_support::Child child(dir_, args,
                                 {screen_test::AssetsWith(dir_, {{"scenes/Game.json", level_.dump()}})});
    EXPECT_EQ(child.Wait(std::chrono::seconds(240)), 0) << child.err();
    std::vector<Image> frames;
    for (std::uint64_t f = first; f < first + count; ++f) {
      char file[32];
      std::snprintf(file, sizeof file, "frame-%04llu.png", static_cast<unsigned long long>(f));
      frames.push_back(screen_test::LoadPng(shots / file));
      EXPECT_FALSE(frames.back().empty()) << file;
    }
    return frames;
  }

  json level_;
};

// The largest change of any region's mean luma from one frame to the next.
double LargestStep(const std::vector<Image>& frames) {
  double largest = 0.0;
  for (std::size_t i = 1; i < frames.size(); ++i) {
    const std::vector<double> before = flash_count::RegionMeans(frames[i - 1]);
    const std::vector<double> after = flash_count::RegionMeans(frames[i]);
    for (std::size_t r = 0; r < before.size(); ++r)
      largest = std::max(largest, std::abs(after[r] - before[r]));
  }
  return largest;
}

// How red against blue the frame is: the mean of red minus blue.
double RedOverBlue(const Image& image) {
  double sum = 0.0;
  for (std::size_t i = 0; i < image.rgba.size(); i += 4)
    sum += static_cast<double>(image.rgba[i]) - image.rgba[i + 2];
  return image.rgba.empty() ? 0.0 : sum / (image.rgba.size() / 4.0);
}

// On the old road the figure stands 12 m ahead when the level starts (a
// re-roll lands no nearer) and the player stares at it: after half a second
// of stare and one more it jumps to 6 m, and the glitch jumps with it from
// tearing to static. Off, the static floods the whole frame at the jump; on,
// the frame keeps its brightness through it, well inside the limit of three
// changes a second. (The frames end before its second jump, which catches.)
TEST_F(Flashing, TheStalkersStaticJumpsOffAndKeepsTheFramesBrightnessOn) {
  PlacePlayer(0.0, 6.0, 0.0);
  StalkerAhead(12.0);
  json& stalker = Component(Object("stalker"), "VrakelMan");
  stalker["lookTimeThreshold"] = 0.5;
  stalker["raycastDistance"] = 13.0;
  const std::vector<Image> off = Frames("near-off", 30, 110, false);
  const std::vector<Image> on = Frames("near-on", 30, 110, true);
  ASSERT_EQ(off.size(), on.size());
  const flash_count::Report offReport = flash_count::Measure(off), onReport = flash_count::Measure(on);
  const double offStep = LargestStep(off), onStep = LargestStep(on);
  RecordProperty("off", testing::PrintToString(offReport.mostChanges) + " changes a second, largest step " +
                            testing::PrintToString(offStep));
  RecordProperty("on", testing::PrintToString(onReport.mostChanges) + " changes a second, largest step " +
                           testing::PrintToString(onStep));
  EXPECT_GE(offStep, flash_count::kChange) << "the run should show the static's jumps with the setting off";
  EXPECT_LE(onReport.mostChanges, 3) << "region " << onReport.region;
  EXPECT_LT(onStep, flash_count::kChange / 2) << "no jump of the frame's brightness";
}

// Beside the police car: off, its lights snap the scene from red to blue in
// one frame; on, they fade, the colour moving a little each frame.
TEST_F(Flashing, ThePoliceLightsSnapOffAndFadeOn) {
  StalkerAway();
  PlacePlayer(28.0, -27.0, 0.0);
  const auto largestColourStep = [](const std::vector<Image>& frames) {
    double largest = 0.0, low = 1e9, high = -1e9;
    for (std::size_t i = 0; i < frames.size(); ++i) {
      const double now = RedOverBlue(frames[i]);
      low = std::min(low, now);
      high = std::max(high, now);
      if (i > 0) largest = std::max(largest, std::abs(now - RedOverBlue(frames[i - 1])));
    }
    return std::pair{largest, high - low};
  };
  const auto [offStep, offSwing] = largestColourStep(Frames("car-off", 30, 70, false));
  const auto [onStep, onSwing] = largestColourStep(Frames("car-on", 30, 70, true));
  RecordProperty("off", testing::PrintToString(offStep) + " of " + testing::PrintToString(offSwing));
  RecordProperty("on", testing::PrintToString(onStep) + " of " + testing::PrintToString(onSwing));
  EXPECT_GE(offStep, 0.9 * offSwing) << "off: the whole swing in one frame";
  EXPECT_GE(onSwing, 0.8 * offSwing) << "on: the lights still take turns";
  EXPECT_LE(onStep, 0.1 * onSwing) << "on: a little each frame";
}

}  // namespace
