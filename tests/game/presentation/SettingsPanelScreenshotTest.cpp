// The Settings panel in real frames, reached by keyboard alone in the menu
// and in a paused match: the panel is drawn and the focused tab carries the
// focus frame, which a pointer player never sees.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScreenFixture.hpp"

namespace {

using screen_test::Image;
using testing_support::Child;
using testing_support::Program;
namespace fs = std::filesystem;

// Pixels of the focus frame's warm white in a rectangle (fractions).
int FocusPixels(const Image& image, double x0, double y0, double x1, double y1) {
  int count = 0;
  for (int y = static_cast<int>(y0 * image.height); y < static_cast<int>(y1 * image.height); ++y)
    for (int x = static_cast<int>(x0 * image.width); x < static_cast<int>(x1 * image.width); ++x) {
      const unsigned char* p = &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
      count += p[0] > 220 && p[1] > 170 && p[1] < 235 && p[2] < 130;
    }
  return count;
}

class SettingsPanelShots : public Program {};

TEST_F(SettingsPanelShots, ReachedByKeyboardThePanelShowsWhereTheFocusIs) {
  const struct {
    const char* name;
    const char* scene;
    std::vector<const char*> keys;
    double tabLeft, tabRight;  // the focused tab's column, fractions of the width
  } cases[] = {
      // Play, down to Settings, open, right to the Sound tab.
      {"menu", "Menu", {"Down", "Down", "Enter", "Right"}, 0.30, 0.54},
      // Pause, Resume, down three to Settings, open: the Picture tab.
      {"pause", "Game", {"Escape", "Down", "Down", "Down", "Down", "Enter"}, 0.12, 0.38},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool byKeyboard : {true, false}) {
      std::string script;
      int frame = 10;
      for (const char* key : c.keys) {
        // A pointer player opens the same panel with clicks: no key but the pause.
        if (byKeyboard || std::string(key) == "Escape")
          script += std::to_string(frame) + " key_down " + key + "\n" + std::to_string(frame + 1) +
                    " key_up " + key + "\n";
        frame += 3;
      }
      if (!byKeyboard) script += std::to_string(frame) + " gui_click Settings\n";
      const std::string shot =
          std::string("settings-") + c.name + (byKeyboard ? "-keys" : "-pointer") + ".png";
      const fs::path file = dir_ / shot;
      Child run(dir_, Headless({"--scene", c.scene, "--seed", "3", "--script",
                                Write(std::string(c.name) + ".txt", script).string(), "--screenshot",
                                file.string(), "--screenshot-frame", std::to_string(frame + 10), "--frames",
                                std::to_string(frame + 12)}));
      ASSERT_EQ(run.Wait(), 0) << run.err();
      if (const char* keep = std::getenv("VRAKEL_KEEP_SCREENSHOTS")) {
        std::error_code ignored;
        fs::copy_file(file, fs::path(keep) / shot, fs::copy_options::overwrite_existing, ignored);
      }
      const Image image = screen_test::LoadPng(file);
      ASSERT_FALSE(image.empty());
      EXPECT_GT(image.BrightPixels(0.35, 0.03, 0.65, 0.14, 200), 400) << shot << ": the Settings title";
      const int focus = FocusPixels(image, c.tabLeft, 0.10, c.tabRight, 0.26);
      if (byKeyboard) {
        EXPECT_GT(focus, 600) << shot << ": the frame round the focused tab";
      } else {
        EXPECT_EQ(focus, 0) << shot << ": no frame for a pointer player";
      }
    }
  }
}

}  // namespace
