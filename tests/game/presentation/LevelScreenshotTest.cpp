// What a player sees of the real level, in a window: the game's own forest
// with the player (and the figure) placed by the test, frames measured in
// luma 0-255 below the interface's top strip.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "SceneJson.hpp"
#include "ScreenFixture.hpp"

namespace {

using scene_json::Component;
using scene_json::Find;

using nlohmann::json;
using screen_test::Image;
using screen_test::ScreenTest;

constexpr double kPi = 3.14159265358979;

// Where the beam's brightest spot is: the centre of the brightest box a
// twentieth of the frame on each side, searched in steps of half a box below
// the interface's top strip. Fractions of the frame.
struct Spot {
  double x = 0, y = 0, luma = 0;
};
Spot Brightest(const Image& image) {
  Spot best;
  for (double y = 0.15; y + 0.05 <= 0.9; y += 0.025)
    for (double x = 0.0; x + 0.05 <= 1.0; x += 0.025)
      if (const double l = image.MeanLuma(x, y, x + 0.05, y + 0.05); l > best.luma)
        best = {x + 0.025, y + 0.025, l};
  return best;
}

// Share of the pixels that are pure white.
double WhiteShare(const Image& image) {
  std::size_t white = 0;
  for (std::size_t i = 0; i < image.rgba.size(); i += 4)
    white += image.rgba[i] == 255 && image.rgba[i + 1] == 255 && image.rgba[i + 2] == 255;
  return static_cast<double>(white) / (image.rgba.size() / 4.0);
}

// Share of the pixels of which some channel differs from `other` by more than `levels`.
double ChangedShare(const Image& image, const Image& other, int levels) {
  if (image.rgba.size() != other.rgba.size() || image.rgba.empty()) return 1.0;
  std::size_t changed = 0;
  for (std::size_t i = 0; i < image.rgba.size(); i += 4)
    for (std::size_t c = 0; c < 3; ++c)
      if (std::abs(image.rgba[i + c] - other.rgba[i + c]) > levels) {
        ++changed;
        break;
      }
  return static_cast<double>(changed) / (image.rgba.size() / 4.0);
}

// The contrast ratio of two display lumas, as the web's accessibility rules
// reckon it (relative luminance with a flare of 0.05).
double ContrastRatio(double a, double b) {
  const auto linear = [](double luma) { return std::pow(luma / 255.0, 2.2); };
  const double hi = std::max(linear(a), linear(b)), lo = std::min(linear(a), linear(b));
  return (hi + 0.05) / (lo + 0.05);
}

class LevelScreenshot : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    level_ = scene_json::LoadLevel();
  }

  json& Object(const std::string& id) { return scene_json::Object(level_, id); }
  void PlacePlayer(double x, double z, double yaw) { scene_json::PlacePlayer(level_, x, z, yaw); }
  // The figure standing still at (x, z), facing `yaw`, its rules off: it
  // neither moves nor drives the glitch, which keeps `glitch`.
  void PlaceStalker(double x, double z, double yaw, double glitch = 0.0) {
    json& stalker = Object("stalker");
    stalker["position"] = {x, 1.2, z};
    stalker["rotation"] = {0.0, yaw, 0.0};
    Component(stalker, "VrakelMan")["enabled"] = false;
    Component(Object("camera"), "GlitchEffect")["intensity"] = glitch;
  }
  // No page on the walls, where one could outshine what is measured.
  void NoPages() { Component(Object("spawnPages"), "SpawnPages")["enabled"] = false; }

  // A frame of the level as edited so far.
  Image Level(const std::string& name, std::uint64_t frame = 30) {
    Image image = Shot(name, frame, {"--scene", "Game", "--seed", "3"},
                       {AssetsWith({{"scenes/Game.json", level_.dump()}})});
    Keep(name);
    return image;
  }

  // A tree of the level and a place `distance` metres from it from where
  // nothing else stands in a corridor 4.4 m wide up to 8 m behind it: the
  // player's spot and heading.
  struct View {
    double x, z, yaw;
  };
  std::optional<View> ClearViewOfATree(double distance) {
    struct Trunk {
      double x, z;
    };
    std::vector<Trunk> trunks;
    for (const json& tree : Object("forest")["children"])
      trunks.push_back({tree["position"][0].get<double>(), tree["position"][2].get<double>()});
    for (const Trunk& t : trunks)
      for (int k = 0; k < 16; ++k) {
        const double a = k * kPi / 8, sx = std::sin(a), sz = std::cos(a);
        const View view{t.x - sx * distance, t.z - sz * distance, a * 180.0 / kPi};
        if (std::abs(view.x) > 70 || std::abs(view.z) > 70) continue;
        const bool clear = std::none_of(trunks.begin(), trunks.end(), [&](const Trunk& o) {
          if (o.x == t.x && o.z == t.z) return false;
          const double along = (o.x - view.x) * sx + (o.z - view.z) * sz;
          const double side = std::abs((o.x - view.x) * sz - (o.z - view.z) * sx);
          return along > -1 && along < distance + 8 && side < 2.2;
        });
        if (clear) return view;
      }
    return std::nullopt;
  }

  // The same off-screen, with the fixed 60 Hz clock: for what must happen
  // at a given time of the match, whatever the machine's speed.
  Image OffscreenLevel(const std::string& name, std::uint64_t frame, std::vector<std::string> more = {}) {
    const std::filesystem::path file = dir_ / name;
    std::vector<std::string> args = {"--scene",
                                     "Game",
                                     "--seed",
                                     "3",
                                     "--screenshot",
                                     file.string(),
                                     "--screenshot-frame",
                                     std::to_string(frame),
                                     "--frames",
                                     std::to_string(frame + 1)};
    args.insert(args.end(), more.begin(), more.end());
    testing_support::Child child(dir_, Headless(args), {AssetsWith({{"scenes/Game.json", level_.dump()}})});
    EXPECT_EQ(child.Wait(std::chrono::seconds(120)), 0) << child.err();
    Keep(name);
    return screen_test::LoadPng(file);
  }

  json level_;
};

// On the house's long south wall (no page on it), from near to far: the
// beam's brightest spot stays on the view centre and nothing burns to white.
TEST_F(LevelScreenshot, TheBeamPeaksAtTheViewCentreOnAWallFromOneToTenMetres) {
  NoPages();
  PlaceStalker(-70, -70, 0);
  for (const double distance : {1.5, 5.0, 10.0}) {
    SCOPED_TRACE(distance);
    PlacePlayer(-48.5, 41.0 - distance, 0.0);
    const Image frame = Level("wall-" + std::to_string(static_cast<int>(distance * 10)) + ".png");
    ASSERT_FALSE(frame.empty());
    const Spot spot = Brightest(frame);
    EXPECT_NEAR(spot.x, 0.5, 0.1) << "peak " << spot.luma;
    EXPECT_NEAR(spot.y, 0.5, 0.1) << "peak " << spot.luma;
    EXPECT_GT(spot.luma, 60.0) << "the beam is too weak to read";
    EXPECT_LE(WhiteShare(frame), 0.01);
  }
}

// Two metres from the white police car, its lights flashing beside it.
TEST_F(LevelScreenshot, TheWhiteCarUpCloseDoesNotBurnToWhite) {
  PlaceStalker(-70, -70, 0);
  PlacePlayer(28.0, -25.0, 0.0);
  const Image frame = Level("police-car.png");
  ASSERT_FALSE(frame.empty());
  EXPECT_LE(WhiteShare(frame), 0.01);
  EXPECT_GT(frame.MeanLuma(0.4, 0.4, 0.6, 0.6), 90.0) << "the car should be brightly lit";
}

// A trunk in the beam with nothing near it in the line of sight: at 10 m
// well above the dark beside it, at 20 m still three times as bright.
TEST_F(LevelScreenshot, ATrunkInTheBeamStandsOutAtTenAndTwentyMetres) {
  PlaceStalker(-70, -70, 0);
  struct Case {
    double distance, ratio, above;
  };
  for (const Case c : {Case{10.0, 1.0, 50.0}, Case{20.0, 3.0, 0.0}}) {
    SCOPED_TRACE(c.distance);
    const std::optional<View> view = ClearViewOfATree(c.distance);
    ASSERT_TRUE(view) << "no tree with a clear view in the level";
    PlacePlayer(view->x, view->z, view->yaw);
    const Image frame = Level("trunk-" + std::to_string(static_cast<int>(c.distance)) + ".png");
    ASSERT_FALSE(frame.empty());
    // The trunk is about 0.7 m wide: a narrow column from the eyes down is
    // all trunk (the crown starts above them); the columns some 80 cm beside
    // it on each side are the forest behind.
    const double w = 0.006 * 20.0 / c.distance;
    const double trunk = frame.MeanLuma(0.5 - w, 0.47, 0.5 + w, 0.55);
    const double off = 0.05 * 10.0 / c.distance;
    const double beside = (frame.MeanLuma(0.5 - off - w, 0.47, 0.5 - off + w, 0.55) +
                           frame.MeanLuma(0.5 + off - w, 0.47, 0.5 + off + w, 0.55)) /
                          2;
    EXPECT_GE(trunk, c.ratio * beside) << "trunk " << trunk << ", beside " << beside;
    EXPECT_GE(trunk, beside + c.above) << "trunk " << trunk << ", beside " << beside;
  }
}

// The figure 10 m ahead on the old road, in the beam: its suit and pale face
// against the road and forest around it.
TEST_F(LevelScreenshot, TheStalkerTenMetresAheadSeparatesFromTheDark) {
  PlacePlayer(0.0, 6.0, 0.0);
  PlaceStalker(0.0, 16.0, 180.0);
  const Image frame = Level("stalker.png");
  ASSERT_FALSE(frame.empty());
  // At 10 m the view is 11.55 m tall: the figure's head and suit down to its
  // hips (2.4 to 1 m above the ground, the eyes at 1.6 m) span some 90 rows
  // and 20 columns; beside them, at the same height, the forest behind.
  const double top = 0.5 - 0.8 / 11.55, bottom = 0.5 + 0.6 / 11.55;
  const double figure = frame.MeanLuma(0.495, top, 0.505, bottom);
  const double around =
      (frame.MeanLuma(0.46, top, 0.48, bottom) + frame.MeanLuma(0.52, top, 0.54, bottom)) / 2;
  const double ratio = std::max(figure, around) / std::max(std::min(figure, around), 0.5);
  EXPECT_GE(ratio, 2.0) << "figure " << figure << ", around " << around;
}

// The median luma of a rectangle (fractions of the frame): a small bright
// thing inside it (the view's centre mark) does not move it.
double MedianLuma(const Image& image, double x0, double y0, double x1, double y1) {
  std::vector<double> lumas;
  for (int y = static_cast<int>(y0 * image.height); y < static_cast<int>(y1 * image.height); ++y)
    for (int x = static_cast<int>(x0 * image.width); x < static_cast<int>(x1 * image.width); ++x)
      lumas.push_back(image.Luma(x, y));
  if (lumas.empty()) return 0.0;
  std::nth_element(lumas.begin(), lumas.begin() + lumas.size() / 2, lumas.end());
  return lumas[lumas.size() / 2];
}

// Seen before it is felt: down the old road, with the light off, the figure
// 15 m ahead reads as a dark shape against the mist and the forest behind
// it, at least 1.5 times darker; in the beam at 20 m it stands out at least
// twice as bright as what is beside it. Its body from the hips to the
// shoulders (0.7 to 1.85 m above the ground) is measured against columns
// 0.5 to 0.9 m to either side at the same height.
TEST_F(LevelScreenshot, TheFigureReadsAsASilhouetteAt15mAndStandsOutInTheBeamAt20m) {
  NoPages();
  PlacePlayer(0.0, 6.0, 0.0);
  struct Case {
    double distance;
    bool light;
    double ratio;
  };
  for (const Case c : {Case{15.0, false, 1.5}, Case{20.0, true, 2.0}}) {
    SCOPED_TRACE(c.distance);
    PlaceStalker(0.0, 6.0 + c.distance, 180.0);
    Component(Object("flashlight"), "Light")["enabled"] = c.light;
    Component(Object("camera"), "FlashLightSystems")["isOn"] = !c.light;
    const Image frame = Level("figure-" + std::to_string(static_cast<int>(c.distance)) + ".png");
    ASSERT_FALSE(frame.empty());
    // The view is 2 d tan 30 degrees tall at d metres; the eyes at 1.604 m.
    const double tall = 2.0 * c.distance * std::tan(kPi / 6.0);
    const double wide = tall * frame.width / frame.height;
    const double top = 0.5 - (1.85 - 1.604) / tall, bottom = 0.5 + (1.604 - 0.7) / tall;
    const auto across = [&](double metres) { return 0.5 + metres / wide; };
    const double figure = MedianLuma(frame, across(-0.09), top, across(0.09), bottom);
    const double beside = (MedianLuma(frame, across(-0.9), top, across(-0.5), bottom) +
                           MedianLuma(frame, across(0.5), top, across(0.9), bottom)) /
                          2;
    const double ratio = std::max(figure, beside) / std::max(std::min(figure, beside), 0.5);
    EXPECT_EQ(figure > beside, c.light) << "figure " << figure << ", beside " << beside;
    EXPECT_GE(ratio, c.ratio) << "figure " << figure << ", beside " << beside;
  }
}

// The same view with the glitch at 0.5 and at 1: halfway it unsettles but
// leaves most of the picture as it was; at full it drowns it in static.
TEST_F(LevelScreenshot, TheGlitchLeavesMostOfTheFrameAtHalfAndDrownsItAtFull) {
  PlacePlayer(0.0, 6.0, 0.0);
  PlaceStalker(0.0, 16.0, 180.0, 0.0);
  const Image calm = Level("glitch-0.png");
  PlaceStalker(0.0, 16.0, 180.0, 0.5);
  const Image half = Level("glitch-50.png");
  PlaceStalker(0.0, 16.0, 180.0, 1.0);
  const Image full = Level("glitch-100.png");
  ASSERT_FALSE(calm.empty());
  EXPECT_LE(ChangedShare(half, calm, 16), 0.25);
  EXPECT_GT(ChangedShare(half, calm, 4), 0.02) << "the glitch at 0.5 should still show";
  EXPECT_GE(ChangedShare(full, calm, 16), 0.6);
}

// Caught: the figure's pale blank face at eye level fills the middle third
// of the view, half a second into the catch (the lose panel comes at 2 s),
// and it is the only figure in the frame: the stalker that walked into the
// beam a little to the right, its face lit, gives way to the close-up.
TEST_F(LevelScreenshot, WhenCaughtTheFaceFillsTheMiddleThirdAndNoOtherFigureShows) {
  PlacePlayer(0.0, 6.0, 0.0);
  // Its first place is 12 m off on its bearing from the player (the reach is
  // too short for any other), 1.1 m right of the way ahead; it does not jump
  // at the stare. The player walks on until within 5 m of it (caught about
  // frame 175) and a little further: it would stand some 18 degrees to the
  // right, its face in the beam beside the close-up.
  json& stalker = Object("stalker");
  stalker["position"] = {1.12, 1.2, 17.95};
  json& rules = Component(stalker, "VrakelMan");
  rules["teleportDistance"] = 2.0;
  rules["lookTimeThreshold"] = 100.0;
  NoPages();
  const std::filesystem::path walk = dir_ / "walk.script";
  std::ofstream(walk) << "1 key_down W\n";
  const Image frame = OffscreenLevel("caught.png", 210, {"--script", walk.string()});
  ASSERT_FALSE(frame.empty());
  // Rows of the middle column that are pale: they should span most of the
  // middle third and lie inside it.
  int first = -1, last = -1, pale = 0;
  for (int y = 0; y < frame.height; ++y)
    if (frame.MeanLuma(0.49, static_cast<double>(y) / frame.height, 0.51, (y + 1.0) / frame.height) > 110) {
      if (first < 0) first = y;
      last = y;
      ++pale;
    }
  ASSERT_GE(first, 0) << "no pale face in the middle of the view";
  const double third = frame.height / 3.0;
  EXPECT_GE(pale, 0.7 * third) << "rows " << first << " to " << last;
  EXPECT_GE(first, third * 0.85);
  EXPECT_LE(last, 2 * third * 1.08);
  EXPECT_GT(frame.MeanLuma(1 / 3.0, 0.4, 2 / 3.0, 0.6), 2 * frame.MeanLuma(0.0, 0.4, 0.15, 0.6))
      << "the face should stand out of the dark around it";
  // Nothing pale beside the close-up: the stalker's own face, lit by the
  // beam, would stand there.
  EXPECT_LT(frame.BrightPixels(0.0, 0.15, 0.38, 0.9, 110) + frame.BrightPixels(0.62, 0.15, 1.0, 0.9, 110), 40)
      << "a second figure beside the close-up";
}

// A page a metre ahead, looked at: its phrase shows low on the screen on a
// dark backing that reads against the pale paper, apart from "Press E".
TEST_F(LevelScreenshot, ALookedAtPagesPhraseReadsOnItsBacking) {
  PlaceStalker(-70, -70, 0);
  PlacePlayer(0.0, 6.0, 0.0);
  level_["objects"].push_back(json::parse(R"({"name": "Page3", "tag": "Page3", "position": [0.0, 1.6, 7.0],
    "components": [{"type": "BoxCollider", "size": [0.32, 0.42, 0.06], "isTrigger": true},
                   {"type": "MeshRenderer", "mesh": "Quad", "size": [0.3, 0.4, 1.0], "color": [0.92, 0.9, 0.82],
                    "castShadows": false, "texture": "page3"}]})"));
  const Image frame = Level("page-phrase.png");
  ASSERT_FALSE(frame.empty());
  // The phrase's backing: 300 to 376 reference rows below the centre.
  const double y0 = 0.5 + 300.0 / 1080.0, y1 = 0.5 + 376.0 / 1080.0;
  std::vector<double> lumas;
  for (int y = static_cast<int>(y0 * frame.height) + 2; y < static_cast<int>(y1 * frame.height) - 2; ++y)
    for (int x = frame.width / 4; x < frame.width * 3 / 4; ++x) lumas.push_back(frame.Luma(x, y));
  std::sort(lumas.begin(), lumas.end());
  const double backing = lumas[lumas.size() / 2], ink = lumas[lumas.size() * 995 / 1000];
  EXPECT_GE(ContrastRatio(ink, backing), 4.5) << "text " << ink << ", backing " << backing;
  EXPECT_GT(frame.MeanLuma(0.45, 0.3, 0.55, 0.45), 100) << "the page should be in the beam above the phrase";
  // "Press E" under the phrase, on its own backing.
  const double hint = frame.MeanLuma(0.46, 0.5 + 392.0 / 1080.0, 0.54, 0.5 + 446.0 / 1080.0);
  EXPECT_LT(hint, 90) << "no dark backing behind the hint";
}

// The field of view setting reaches the picture: from the same spot before
// the house's wall, a narrower view magnifies the beam's lit patch, a wider
// one shrinks it, and its peak stays on the view centre.
TEST_F(LevelScreenshot, TheFieldOfViewSettingWidensAndNarrowsThePicture) {
  NoPages();
  PlaceStalker(-70, -70, 0);
  PlacePlayer(-48.5, 36.0, 0.0);
  // The share of the frame below the interface's top strip lit brighter than `luma`.
  auto lit = [](const Image& image, double luma) {
    std::size_t count = 0, all = 0;
    for (int y = static_cast<int>(image.height * 0.15); y < static_cast<int>(image.height * 0.9); ++y)
      for (int x = 0; x < image.width; ++x, ++all) count += image.Luma(x, y) > luma;
    return all ? static_cast<double>(count) / static_cast<double>(all) : 0.0;
  };
  std::vector<double> shares;
  for (const int degrees : {45, 60, 90}) {
    SCOPED_TRACE(degrees);
    std::filesystem::create_directories(dir_ / "data");
    std::ofstream(dir_ / "data" / "prefs.json") << R"({"FieldOfView": {"float": )" << degrees << "}}";
    const Image frame = Level("field-of-view-" + std::to_string(degrees) + ".png");
    ASSERT_FALSE(frame.empty());
    const Spot spot = Brightest(frame);
    EXPECT_NEAR(spot.x, 0.5, 0.1);
    EXPECT_NEAR(spot.y, 0.5, 0.1);
    shares.push_back(lit(frame, 40.0));
  }
  // The patch's area goes with the inverse square of tan(fov / 2): 45 to 60
  // gives it 1.7 times less, 60 to 90 3 times less, less what lies outside the frame.
  EXPECT_GT(shares[0], shares[1] * 1.2) << shares[0] << " at 45, " << shares[1] << " at 60";
  EXPECT_GT(shares[1], shares[2] * 1.5) << shares[1] << " at 60, " << shares[2] << " at 90";
}

}  // namespace
