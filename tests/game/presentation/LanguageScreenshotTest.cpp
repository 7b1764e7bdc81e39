// The menu and a page of the gallery in German, Hindi and Japanese, in real
// off-screen frames of one program run: it starts on a German system, then
// picks Hindi from the Language tab with the pointer and Japanese with the
// keyboard alone. Each menu's first button carries its caption inside it,
// each page is lettered with its own phrase above its drawing, with the
// phrase beside it, and no character of the three scripts lacks a glyph.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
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

class LanguageShots : public Program {};

// Pixels darker than `luma` in a rectangle (fractions): the ink on a page.
int DarkPixels(const Image& image, double x0, double y0, double x1, double y1, double luma) {
  int count = 0;
  for (int y = static_cast<int>(y0 * image.height); y < static_cast<int>(y1 * image.height); ++y)
    for (int x = static_cast<int>(x0 * image.width); x < static_cast<int>(x1 * image.width); ++x)
      count += image.Luma(x, y) < luma;
  return count;
}

// The mean difference of luminance between two images over a rectangle.
double Difference(const Image& a, const Image& b, double x0, double y0, double x1, double y1) {
  double sum = 0;
  int count = 0;
  for (int y = static_cast<int>(y0 * a.height); y < static_cast<int>(y1 * a.height); ++y)
    for (int x = static_cast<int>(x0 * a.width); x < static_cast<int>(x1 * a.width); ++x, ++count)
      sum += std::abs(a.Luma(x, y) - b.Luma(x, y));
  return count > 0 ? sum / count : 0.0;
}

TEST_F(LanguageShots, TheMenuAndAPageReadInGermanHindiAndJapanese) {
  const fs::path data = dir_ / "data";
  {
    // The notice was read on an earlier start, and pages 2 and 5 were taken.
    engine::KeyValueStore saved(data / "prefs.json");
    saved.SetInt(game::PhotosensitivityWarning::kSeenKey, 1);
    saved.SetInt("ButtonUnlocked_1", 1);
    saved.SetInt("ButtonUnlocked_4", 1);
    ASSERT_TRUE(saved.Save());
  }
  const std::array<std::string, 3> languages = {"de", "hi", "ja"};
  const auto shot = [&](const std::string& what, const std::string& language) {
    return (dir_ / (what + "-" + language + ".png")).string();
  };
  // The gallery fades in and a page grows over half a second: 30 frames
  // leave both done. A page pressed again goes back before the gallery closes.
  const auto gallery = [&](int at, const std::string& language) {
    return std::to_string(at) + " screenshot " + shot("menu", language) + "\n" + std::to_string(at + 5) +
           " gui_click PagesButton\n" + std::to_string(at + 35) + " gui_click PageButton2\n" +
           std::to_string(at + 75) + " screenshot " + shot("page", language) + "\n" +
           std::to_string(at + 80) + " gui_click PageButton2\n" + std::to_string(at + 115) +
           " gui_click GalleryBackButton\n";
  };
  const std::string script = gallery(20, "de") +
                             // Hindi by its button in the Language tab.
                             "145 gui_click SettingsButton\n155 gui_click LanguageTab\n"
                             "165 gui_click Language.Hindi\n175 gui_click SettingsBackButton\n" +
                             gallery(185, "hi") +
                             // Japanese by the keyboard: right along the tabs to Language,
                             // down into the list (Русский), right to 日本語, Enter.
                             "310 gui_click SettingsButton\n"
                             "320 key_down Right\n321 key_up Right\n323 key_down Right\n324 key_up Right\n"
                             "326 key_down Right\n327 key_up Right\n330 key_down Down\n331 key_up Down\n"
                             "334 key_down Right\n335 key_up Right\n338 key_down Enter\n339 key_up Enter\n"
                             "350 gui_click SettingsBackButton\n" +
                             gallery(360, "ja");
  Child child(dir_,
              Headless({"--width", "1280", "--height", "720", "--script", Write("shots.txt", script).string(),
                        "--frames", "440"}),
              {"LC_ALL=de_DE.UTF-8", "LANG=de_DE.UTF-8"});
  ASSERT_EQ(child.Wait(), 0) << child.err();
  const std::string log = ReadFile(this->log());
  EXPECT_NE(log.find("ZorvaSDK: Language is German."), std::string::npos);
  EXPECT_NE(log.find("Language set to Hindi."), std::string::npos) << "the Language tab's Hindi button";
  EXPECT_NE(log.find("Language set to Japanese."), std::string::npos) << "the keyboard's way to 日本語";
  EXPECT_EQ(log.find("no font has a glyph"), std::string::npos) << "a character drawn as a box";
  EXPECT_EQ(log.find("Pages: no font"), std::string::npos);

  std::array<Image, 3> menus, pages;
  for (std::size_t i = 0; i < languages.size(); ++i) {
    SCOPED_TRACE(languages[i]);
    menus[i] = screen_test::LoadPng(shot("menu", languages[i]));
    pages[i] = screen_test::LoadPng(shot("page", languages[i]));
    ASSERT_EQ(menus[i].width, 1280);
    ASSERT_EQ(pages[i].width, 1280);
    if (const char* folder = std::getenv("VRAKEL_KEEP_SCREENSHOTS")) {
      std::error_code ignored;
      fs::create_directories(folder, ignored);
      for (const char* what : {"menu", "page"})
        fs::copy_file(shot(what, languages[i]),
                      fs::path(folder) / fs::path(shot(what, languages[i])).filename(),
                      fs::copy_options::overwrite_existing, ignored);
    }
    // The Play button: 480 x 110 reference pixels, 110 above the centre; at
    // 1280 x 720 that is x 480..800, y 250..323. Its caption is centred in it,
    // clear of its edges (where the keyboard's focus frame is drawn).
    const auto [first, last] = InkedColumns(menus[i], 488, 262, 792, 312);
    ASSERT_GE(first, 0) << "no caption on the first button";
    EXPECT_GT(first, 500);
    EXPECT_LT(last, 780);
    EXPECT_NEAR((first + last) / 2.0, 640.0, 8.0);
    // The grown page stands at x 0.5..0.74, y 0.18..0.78 of the screen: its
    // phrase is lettered across the top in dark ink, and the phrase is
    // written out beside it.
    EXPECT_GT(DarkPixels(pages[i], 0.51, 0.22, 0.73, 0.36, 80), 600) << "no lettering across the page's top";
    EXPECT_GT(pages[i].BrightPixels(0.745, 0.18, 0.99, 0.3, 150), 150) << "no phrase beside the page";
    EXPECT_GT(DarkPixels(pages[i], 0.53, 0.5, 0.71, 0.74, 80), 1000) << "no drawing below the phrase";
  }
  // Three scripts letter three phrases.
  for (std::size_t i = 0; i < 3; ++i) {
    const std::size_t j = (i + 1) % 3;
    SCOPED_TRACE(languages[i] + " and " + languages[j]);
    EXPECT_GT(Difference(pages[i], pages[j], 0.51, 0.22, 0.73, 0.36), 4.0) << "the same lettering";
  }
}

}  // namespace
