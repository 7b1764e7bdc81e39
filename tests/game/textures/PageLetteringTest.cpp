// The handwriting on the pages: each of the game's page phrases, in every
// language of its phrase table, is lettered in its own script with a face
// that has every character (no missing-glyph boxes), hand-lettered where the
// setup installs such a face, and leaves ink where it was written; with no
// glyphs to letter with (no presentation), it writes nothing.
#include "game/PageLettering.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "present/FontGlyphs.hpp"

namespace {

using game::pages::Script;

TEST(PageLettering, ThePhraseSaysItsScript) {
  const std::pair<const char*, Script> cases[] = {
      {"Keep the light on.", Script::Latin},          {"Не выключай фонарь.", Script::Latin},
      {"Ağaçların arkasında", Script::Latin},         {"आठ पन्ने। आठ रातें।", Script::Devanagari},
      {"八枚のページ。八つの夜。", Script::Japanese}, {"别看它。", Script::Chinese},
      {"여덟 장. 여덟 밤.", Script::Korean},          {"", Script::Latin}};
  for (const auto& [phrase, script] : cases) EXPECT_EQ(game::pages::ScriptOf(phrase), script) << phrase;
}

// Ink darker than half: the lettering's own strokes, not the paper's grain.
std::size_t Ink(engine::texturing::TextureCanvas& canvas) {
  canvas.ApplyInk({0.0f, 0.0f, 0.0f});
  std::size_t ink = 0;
  for (int y = 0; y < canvas.size(); ++y)
    for (int x = 0; x < canvas.size(); ++x) ink += canvas.At(x, y).r < 0.5f;
  return ink;
}

TEST(PageLettering, EveryPagePhraseOfTheGameIsWrittenWhole) {
  std::ifstream in(std::filesystem::path(VRAKEL_SOURCE_DIR) / "game/assets/Localization/Phrases.json");
  std::stringstream text;
  text << in.rdbuf();
  const nlohmann::json table = nlohmann::json::parse(text.str());
  int lettered = 0;
  for (int page = 1; page <= 8; ++page) {
    const auto& texts = table.at("phrases").at("Page" + std::to_string(page));
    for (const auto& [language, phrase] : texts.items()) {
      SCOPED_TRACE(language + ": " + phrase.get<std::string>());
      engine::texturing::TextureCanvas canvas(256);
      canvas.Fill([](float, float) { return engine::texturing::Rgb{1.0f, 1.0f, 1.0f}; });
      engine::texturing::TextureRandom random(7);
      game::pages::LetteringReport report;
      const float bottom =
          game::pages::Letter(&engine::FontGlyphs(), canvas, random, phrase.get<std::string>(), 8.0f, 248.0f,
                              40.0f, 32.0f, 1.0f, &report);
      EXPECT_GT(bottom, 40.0f);
      EXPECT_EQ(report.missing, 0u) << "characters drawn as boxes in "
                                    << game::pages::ScriptName(report.script);
      EXPECT_TRUE(report.handLettered)
          << game::pages::ScriptName(report.script) << ": its pen face is not installed";
      // Some ink for every character (UTF-8 lead bytes, spaces left out).
      std::size_t characters = 0;
      for (unsigned char c : phrase.get<std::string>()) characters += (c & 0xC0) != 0x80 && c != ' ';
      EXPECT_GT(Ink(canvas), 40 * characters);
      ++lettered;
    }
  }
  EXPECT_EQ(lettered, 8 * 15);
}

TEST(PageLettering, WithoutGlyphsNothingIsWritten) {
  engine::texturing::TextureCanvas canvas(64);
  canvas.Fill([](float, float) { return engine::texturing::Rgb{1.0f, 1.0f, 1.0f}; });
  engine::texturing::TextureRandom random(7);
  EXPECT_EQ(
      game::pages::Letter(nullptr, canvas, random, "Keep the light on.", 4.0f, 60.0f, 20.0f, 10.0f, 1.0f),
      20.0f);
  EXPECT_EQ(Ink(canvas), 0u);
}

}  // namespace
