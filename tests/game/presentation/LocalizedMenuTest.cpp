// The program started on a Russian system draws its menu in Russian: the
// first button reads "Играть", not "Play", inside the button it was laid out
// for, in a real off-screen frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "ScreenFixture.hpp"
#include "engine/KeyValueStore.hpp"
#include "game/PhotosensitivityWarning.hpp"

namespace {

using screen_test::Image;
using screen_test::InkedColumns;
using testing_support::Child;
using testing_support::Program;
using testing_support::ReadFile;
namespace fs = std::filesystem;

class LocalizedMenu : public Program {
 protected:
  // The menu as the program shows it on a system in `locale`, from the
  // start-up scene, with saved data of its own.
  Image MenuOn(const std::string& locale) {
    const std::string name = "menu-" + locale.substr(0, 2) + ".png";
    const fs::path file = dir_ / name;
    // The photosensitivity notice was read on an earlier start: this start goes to the menu.
    const fs::path data = dir_ / ("data-" + locale);
    engine::KeyValueStore saved(data / "prefs.json");
    saved.SetInt(game::PhotosensitivityWarning::kSeenKey, 1);
    EXPECT_TRUE(saved.Save());
    Child child(
        dir_,
        {"--headless", "--log", log().string(), "--data-dir", data.string(), "--width", "1280", "--height",
         "720", "--screenshot", file.string(), "--screenshot-frame", "20", "--frames", "22"},
        {"LC_ALL=" + locale, "LC_MESSAGES=" + locale, "LANG=" + locale});
    EXPECT_EQ(child.Wait(), 0) << child.err();
    if (const char* folder = std::getenv("VRAKEL_KEEP_SCREENSHOTS")) {
      std::error_code ignored;
      fs::create_directories(folder, ignored);
      fs::copy_file(file, fs::path(folder) / name, fs::copy_options::overwrite_existing, ignored);
    }
    return screen_test::LoadPng(file);
  }
};

TEST_F(LocalizedMenu, ARussianSystemShowsTheMenuInRussian) {
  const Image english = MenuOn("en_US.UTF-8");
  EXPECT_NE(ReadFile(log()).find("ZorvaSDK: Language is English."), std::string::npos);
  const Image russian = MenuOn("ru_RU.UTF-8");
  EXPECT_NE(ReadFile(log()).find("ZorvaSDK: Language is Russian."), std::string::npos);
  ASSERT_EQ(english.width, 1280);
  ASSERT_EQ(russian.width, 1280);
  // The Play button: 480 x 110 reference pixels, 110 above the centre; at
  // 1280 x 720 that is x 480..800, y 250..323. A look along it, wider.
  const auto [enFirst, enLast] = InkedColumns(english, 400, 255, 880, 318);
  const auto [ruFirst, ruLast] = InkedColumns(russian, 400, 255, 880, 318);
  ASSERT_GE(enFirst, 0) << "no caption on the English button";
  ASSERT_GE(ruFirst, 0) << "no caption on the Russian button";
  // Four letters against six: the Russian caption is clearly the wider one,
  // centred on the button like the English, and inside it.
  const int enWidth = enLast - enFirst, ruWidth = ruLast - ruFirst;
  EXPECT_GT(ruWidth, enWidth * 13 / 10) << "English " << enWidth << " px, Russian " << ruWidth << " px";
  EXPECT_NEAR((ruFirst + ruLast) / 2.0, 640.0, 6.0);
  EXPECT_NEAR((enFirst + enLast) / 2.0, 640.0, 6.0);
  EXPECT_GT(ruFirst, 480);
  EXPECT_LT(ruLast, 800);
}

}  // namespace
