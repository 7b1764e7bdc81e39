// Real frames of the program in a window, drawn by Mesa's software renderer
// on a private X server, read back from the screenshots the program writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ScreenFixture.hpp"

namespace {

using screen_test::Image;
using screen_test::ScreenTest;
namespace fs = std::filesystem;

class WindowScreenshot : public ScreenTest {};

TEST_F(WindowScreenshot, TheMenuShowsItsTitleAndButtons) {
  const Image menu = Shot("menu.png", 30, {"--scene", "Menu"});
  Keep("menu.png");
  ASSERT_FALSE(menu.empty());
  EXPECT_EQ(menu.width, 1280);
  EXPECT_EQ(menu.height, 720);
  // The title "Vrakel" stands in the top third; the Play button's caption
  // a little above the middle; the margins beside them hold nothing.
  EXPECT_GT(menu.BrightPixels(0.25, 0.08, 0.75, 0.32, 150), 2000) << "no title text";
  EXPECT_GT(menu.BrightPixels(0.40, 0.37, 0.60, 0.46, 150), 150) << "no Play caption";
  EXPECT_EQ(menu.BrightPixels(0.0, 0.0, 0.1, 1.0, 150), 0) << "something bright in the left margin";
  // Behind them the forest at night: the sky's glow above the dark ground,
  // and the figure's pale face far off between the trees on the right.
  EXPECT_GT(menu.MeanLuma(0.0, 0.0, 0.3, 0.2), menu.MeanLuma(0.0, 0.85, 0.3, 1.0) + 8)
      << "no sky over the forest";
  EXPECT_GT(menu.BrightPixels(0.68, 0.45, 0.76, 0.58, 70), 10) << "no figure among the trees";
}

// One run with the flashlight as the level starts (lit), one with F pressed.
TEST_F(WindowScreenshot, TheFlashlightLightsTheMiddleOfTheViewAndSwitchingItOffDarkensIt) {
  // Look down at the ground the light falls on.
  Write("look.txt", "5 mouse_move 0 150\n");
  Write("dark.txt", "5 mouse_move 0 150\n10 key_down F\n11 key_up F\n");
  const Image lit =
      Shot("lit.png", 90, {"--scene", "Game", "--seed", "3", "--script", (dir_ / "look.txt").string()});
  Keep("lit.png");
  const Image dark =
      Shot("dark.png", 90, {"--scene", "Game", "--seed", "3", "--script", (dir_ / "dark.txt").string()});
  Keep("dark.png");
  ASSERT_FALSE(lit.empty());
  ASSERT_FALSE(dark.empty());

  const double centre = lit.MeanLuma(0.4, 0.4, 0.6, 0.6);
  // The top left corner holds the charge bar and the battery count.
  const double corners =
      (lit.MeanLuma(0.9, 0, 1, 0.1) + lit.MeanLuma(0, 0.9, 0.1, 1) + lit.MeanLuma(0.9, 0.9, 1, 1)) / 3;
  EXPECT_GT(centre, corners + 15) << "centre " << centre << ", corners " << corners;
  const double darkCentre = dark.MeanLuma(0.4, 0.4, 0.6, 0.6);
  EXPECT_LT(darkCentre, centre * 0.5) << "lit " << centre << ", switched off " << darkCentre;
}

// A click of a script (or of the built-in player) is released where it was
// pressed, wherever the real cursor is.
TEST_F(WindowScreenshot, AClickOnTheSettingsButtonOpensTheSettings) {
  Write("click.txt", "5 click 640 373\n");
  const Image settings =
      Shot("settings.png", 30, {"--scene", "Menu", "--script", (dir_ / "click.txt").string()});
  Keep("settings.png");
  // The light frame of the shadows check box on the first tab (off: an empty
  // frame), where the menu has its dark buttons.
  EXPECT_GT(settings.BrightPixels(0.435, 0.545, 0.475, 0.605, 200), 300) << "the settings did not open";
  EXPECT_LT(settings.BrightPixels(0.445, 0.56, 0.46, 0.585, 200), 10) << "the check box is not empty";
}

// F11 takes the window to the whole screen (the X server's is 1920 x 1200)
// and F12 leaves a screenshot in the data folder.
TEST_F(WindowScreenshot, F11GoesFullScreenAndF12KeepsAScreenshot) {
  Write("keys.txt", "10 key_down F11\n11 key_up F11\n30 key_down F12\n31 key_up F12\n");
  const Image frame = Shot("full.png", 40, {"--scene", "Menu", "--script", (dir_ / "keys.txt").string()});
  EXPECT_EQ(frame.width, 1920);
  EXPECT_EQ(frame.height, 1200);
  std::vector<fs::path> kept;
  for (const auto& entry : fs::directory_iterator(dir_ / "data" / "screenshots"))
    kept.push_back(entry.path());
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].extension(), ".png");
  const Image f12 = screen_test::LoadPng(kept[0]);
  EXPECT_EQ(f12.width, 1920);
  EXPECT_GT(f12.BrightPixels(0.25, 0.08, 0.75, 0.32, 150), 2000) << "the menu's title is not in the picture";
}

// A plain scene of the test's: a camera with a spot light, a few boxes, and
// the glitch effect at a chosen intensity.
std::string GlitchScene(double intensity) {
  return R"({"objects": [
    {"name": "Ground", "components": [{"type": "MeshRenderer", "mesh": "Plane", "size": [40, 1, 40], "color": [0.3, 0.35, 0.25]}]},
    {"name": "Crate", "position": [0, 1, 6], "components": [{"type": "MeshRenderer", "mesh": "Box", "size": [2, 2, 2], "color": [0.8, 0.7, 0.5]}]},
    {"name": "Post", "position": [-2.5, 1.5, 8], "components": [{"type": "MeshRenderer", "mesh": "Cylinder", "size": [0.5, 3, 0.5], "color": [0.6, 0.6, 0.6]}]},
    {"name": "Camera", "tag": "MainCamera", "position": [0, 1.6, 0], "rotation": [10, 0, 0], "components": [
      {"type": "Camera", "fieldOfView": 60},
      {"type": "Light", "lightType": "Spot", "intensity": 3, "range": 30, "spotAngle": 70},
      {"type": "GlitchEffect", "intensity": )" +
         std::to_string(intensity) + R"(}]}
  ]})";
}

TEST_F(WindowScreenshot, TheGlitchAtFullIntensityChangesTheFrame) {
  const Image calm = Shot("calm.png", 20, {"--scene", "GlitchTest"},
                          {AssetsWith({{"scenes/GlitchTest.json", GlitchScene(0)}})});
  Keep("calm.png");
  const Image torn = Shot("torn.png", 20, {"--scene", "GlitchTest"},
                          {AssetsWith({{"scenes/GlitchTest.json", GlitchScene(1)}})});
  Keep("torn.png");
  ASSERT_FALSE(calm.empty());
  ASSERT_FALSE(torn.empty());
  EXPECT_GT(calm.MeanLuma(0.3, 0.3, 0.7, 0.7), 20) << "the lit crate should show";
  EXPECT_GT(torn.Difference(calm), 4.0) << "the glitch barely changed the frame";
}

// Inside the editor the menu's interstitial shows the SDK's own popup: a
// message box and a red close button, in the SDK's language.
class OverlayScreenshot : public ScreenTest {
 protected:
  Image Popup(const std::string& name, const std::string& script = "",
              const std::string& language = "Japanese") {
    std::vector<std::string> args = {"--editor", "--scene", "Menu"};
    if (!script.empty()) args.insert(args.end(), {"--script", Write("script.txt", script).string()});
    Image image =
        Shot(name, 30, args,
             {AssetsWith({{"Resources/ZorvaSDK/RuntimeSettings.json", RuntimeSettingsIn(language)}})});
    Keep(name);
    return image;
  }
};

// The red of the close button: where it lies, in pixels.
struct Box {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
  bool empty() const { return right < 0; }
};
Box RedBox(const Image& image) {
  Box box;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const unsigned char* p = &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
      if (p[0] > 150 && p[1] < 80 && p[2] < 80) {
        box.left = std::min(box.left, x);
        box.right = std::max(box.right, x);
        box.top = std::min(box.top, y);
        box.bottom = std::max(box.bottom, y);
      }
    }
  return box;
}

TEST_F(OverlayScreenshot, AJapanesePopupDrawsItsGlyphs) {
  const Image popup = Popup("japanese.png");
  ASSERT_FALSE(popup.empty());
  EXPECT_NE(lastLog_.find("Language is Japanese"), std::string::npos);
  // The message "インタースティシャル広告" in the box above the button, and
  // "閉じる" on the button; a font without those characters would leave
  // nothing to draw but a warning in the log.
  const Box button = RedBox(popup);
  ASSERT_FALSE(button.empty()) << "no close button";
  const double message = popup.BrightPixels(0.40, 0.38, 0.60, 0.48, 180);
  EXPECT_GT(message, 150) << "no message text";
  EXPECT_EQ(lastLog_.find("no font has a glyph"), std::string::npos) << lastLog_;
}

// In Hindi the popup's message "इंटरस्टीशियल विज्ञापन" and its button draw
// from Lohit Devanagari, shaped, with no character left as a box.
TEST_F(OverlayScreenshot, AHindiPopupDrawsItsGlyphs) {
  const Image popup = Popup("hindi.png", "", "Hindi");
  ASSERT_FALSE(popup.empty());
  EXPECT_NE(lastLog_.find("Language is Hindi"), std::string::npos) << lastLog_;
  ASSERT_FALSE(RedBox(popup).empty()) << "no close button";
  EXPECT_GT(popup.BrightPixels(0.40, 0.38, 0.60, 0.48, 120), 200) << "no message text";
  EXPECT_EQ(lastLog_.find("no font has a glyph"), std::string::npos) << lastLog_;
}

TEST_F(OverlayScreenshot, AResizedWindowKeepsThePopupInsideIt) {
  const Image wide = Popup("popup-wide.png");
  const Image small = Popup("popup-small.png", "10 resize 640 480\n");
  ASSERT_FALSE(wide.empty());
  ASSERT_FALSE(small.empty());
  EXPECT_EQ(small.width, 640);
  EXPECT_EQ(small.height, 480);
  const Box before = RedBox(wide), after = RedBox(small);
  ASSERT_FALSE(before.empty());
  ASSERT_FALSE(after.empty()) << "the close button left the window";
  // Inside the window with a margin, and still centred.
  EXPECT_GT(after.left, 8);
  EXPECT_LT(after.right, small.width - 8);
  EXPECT_GT(after.top, 8);
  EXPECT_LT(after.bottom, small.height - 8);
  EXPECT_NEAR((after.left + after.right) / 2.0, small.width / 2.0, 8.0);
  EXPECT_LT(after.right - after.left, before.right - before.left) << "the popup did not follow the new size";
}

}  // namespace
