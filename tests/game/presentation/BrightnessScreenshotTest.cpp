// Brightness, as the player meets it: set with the keyboard in the menu's
// Settings, kept in the data folder, and lifting the level's picture on the
// next start, more for a higher setting, while the interface stays as drawn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScreenFixture.hpp"
#include "engine/KeyValueStore.hpp"

namespace {

using screen_test::Image;
using testing_support::Child;
using testing_support::Program;
namespace fs = std::filesystem;

class BrightnessShots : public Program {
 protected:
  // The level at frame 60, off-screen, with the data folder `data`.
  Image Level(const fs::path& data, const std::string& name) {
    const fs::path file = dir_ / name;
    Child child(dir_, {"--headless", "--scene", "Game", "--seed", "3", "--width", "640", "--height", "360",
                       "--data-dir", data.string(), "--log", log().string(), "--screenshot", file.string(),
                       "--screenshot-frame", "60", "--frames", "61"});
    EXPECT_EQ(child.Wait(), 0) << child.err();
    if (const char* keep = std::getenv("VRAKEL_KEEP_SCREENSHOTS")) {
      std::error_code ignored;
      fs::copy_file(file, fs::path(keep) / name, fs::copy_options::overwrite_existing, ignored);
    }
    return screen_test::LoadPng(file);
  }
  fs::path DataWith(const std::string& name, float brightness) {
    const fs::path data = dir_ / name;
    fs::create_directories(data);
    engine::KeyValueStore store(data / "prefs.json");
    store.SetFloat("Brightness", brightness);
    EXPECT_TRUE(store.Save());
    return data;
  }
};

TEST_F(BrightnessShots, TheMenusSliderIsKeptAndBrightensTheLevelAfterARestart) {
  // Menu, by keyboard: show the focus on Play, down to Settings, open them
  // (the Picture tab has the focus), down to Brightness, right ten times.
  std::string script;
  int frame = 10;
  auto key = [&](const char* name) {
    script += std::to_string(frame) + " key_down " + name + "\n" + std::to_string(frame + 1) + " key_up " +
              name + "\n";
    frame += 2;
  };
  for (const char* name : {"Down", "Down", "Enter", "Down"}) key(name);
  for (int i = 0; i < 10; ++i) key("Right");
  const fs::path chosen = dir_ / "chosen";
  Child menu(dir_, {"--headless", "--scene", "Menu", "--frames", std::to_string(frame + 5), "--data-dir",
                    chosen.string(), "--script", Write("menu.txt", script).string()});
  ASSERT_EQ(menu.Wait(), 0) << menu.err();
  const engine::KeyValueStore saved(chosen / "prefs.json");
  ASSERT_NEAR(saved.GetFloat("Brightness", 0.0f), 1.5f, 1e-4f) << "the slider's top, saved";

  // A fresh data folder is the picture as made, and a stored 1 is the same.
  const Image fresh = Level(dir_ / "fresh", "brightness-fresh.png");
  const Image unchanged = Level(DataWith("one", 1.0f), "brightness-1.0.png");
  ASSERT_FALSE(fresh.empty());
  EXPECT_LT(unchanged.Difference(fresh), 0.05) << "a brightness of 1 changes the picture";

  // The mean of the 3-D picture rises with the setting (the top left corner,
  // the interface's charge bar, is left out and compared on its own).
  const struct {
    const char* name;
    fs::path data;
  } steps[] = {{"brightness-0.5.png", DataWith("low", 0.5f)},
               {"brightness-0.75.png", DataWith("dim", 0.75f)},
               {"brightness-1.0.png", dir_ / "one"},
               {"brightness-1.25.png", DataWith("lifted", 1.25f)},
               {"brightness-1.5.png", chosen}};
  double previous = -1.0;
  const Image* first = nullptr;
  std::vector<Image> shots;
  shots.reserve(std::size(steps));
  for (const auto& s : steps) {
    shots.push_back(Level(s.data, s.name));
    const Image& shot = shots.back();
    ASSERT_FALSE(shot.empty()) << s.name;
    const double mean = shot.MeanLuma(0.0, 0.2, 1.0, 1.0);
    EXPECT_GT(mean, previous + 0.5) << s.name;
    previous = mean;
    // The beam's pool on the ground before the player: the low end still shows
    // it, at least half as bright as at 1 (a square law left a quarter).
    if (s.name == std::string("brightness-1.0.png")) {
      const double low = shots.front().MeanLuma(0.4, 0.5, 0.6, 0.8), made = shot.MeanLuma(0.4, 0.5, 0.6, 0.8);
      EXPECT_GE(low, 0.5 * made) << "the pool at 0.5: " << low << ", at 1: " << made;
    }
    if (first == nullptr) first = &shots.front();
    EXPECT_NEAR(shot.MeanLuma(0.03, 0.05, 0.16, 0.06), first->MeanLuma(0.03, 0.05, 0.16, 0.06), 1.0)
        << s.name << ": the charge bar is interface, not picture";
  }
}

}  // namespace
