/*
 * Checks the overlay's translated texts and per-language fonts, first on tables built by hand and
 * then on the assets the SDK ships. A key picks a text from the table and a language picks a field
 * of that text, so a full lookup goes from key to language to string. The hand-built cases pin
 * down the lookup rules, including unknown languages, duplicates and missing keys. The
 * shipped-asset cases then rely on those same lookups to check the authored data. The captured log
 * takes part as well, because a missing key is reported there while the caller still gets a
 * string.
 */
#include "zorva/overlay/Localization.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "OverlayTestSupport.hpp"
#include "common/EngineFixture.hpp"
#include "engine/Assets.hpp"
#include "zorva/kernel/Enums.hpp"

namespace {

using engine::LogLevel;
using zorva::LanguageType;
using zorva::LocalizationTable;
using zorva::LocalizationText;

// A text whose every field holds the field's own name.
LocalizationText NamedFields() {
  // Since the values all differ, a lookup that reads the wrong field fails with the name of the
  // field it did read.
  LocalizationText t;
  t.Key = "Key";
  t.englishValue = "englishValue";
  t.russianValue = "russianValue";
  t.japaneseValue = "japaneseValue";
  t.chineseValue = "chineseValue";
  t.turkishValue = "turkishValue";
  t.hindiValue = "hindiValue";
  t.koreanValue = "koreanValue";
  t.portuguese = "portuguese";
  t.indonesian = "indonesian";
  t.german = "german";
  t.spanish = "spanish";
  t.italian = "italian";
  t.ukrainian = "ukrainian";
  t.polish = "polish";
  t.french = "french";
  return t;
}

TEST(LocalizationText, EachLanguageReadsItsOwnFieldAndUnknownOnesReadEnglish) {
  const LocalizationText text = NamedFields();
  // The languages are written as raw numbers so that 15 and -1, the first values past either end
  // of the range that has fields, can be tried as well.
  const std::pair<int, const char*> cases[] = {
      {0, "englishValue"},  {1, "russianValue"}, {2, "japaneseValue"}, {3, "chineseValue"},
      {4, "turkishValue"},  {5, "hindiValue"},   {6, "koreanValue"},   {7, "portuguese"},
      {8, "indonesian"},    {9, "german"},       {10, "spanish"},      {11, "italian"},
      {12, "ukrainian"},    {13, "polish"},      {14, "french"},       {15, "englishValue"},
      {-1, "englishValue"},
  };
  for (const auto& [language, field] : cases) {
    SCOPED_TRACE(language);
    EXPECT_EQ(text[static_cast<LanguageType>(language)], field);
    // The named method and the index operator must agree, since callers may use either.
    EXPECT_EQ(text.GetStringFromLanguage(static_cast<LanguageType>(language)), field);
  }
}

TEST(LocalizationFonts, OnlyJapaneseChineseAndKoreanHaveFontsOfTheirOwn) {
  // The fonts are given by position, so the family names tie each argument to its language: 2 must
  // come back as japanese, 3 as chinese and 6 as korean.
  zorva::LocalizationFonts fonts{overlay_test::MakeFont("base"), overlay_test::MakeFont("japanese"),
                                 overlay_test::MakeFont("chinese"), overlay_test::MakeFont("korean")};
  const std::pair<int, const char*> cases[] = {
      {6, "korean"}, {2, "japanese"}, {3, "chinese"}, {4, "base"},  {5, "base"},
      {0, "base"},   {14, "base"},    {15, "base"},   {-1, "base"},
  };
  for (const auto& [language, family] : cases) {
    SCOPED_TRACE(language);
    EXPECT_EQ(fonts[static_cast<LanguageType>(language)]->family, family);
    // Compares pointers, so both ways in must lead to the same font object and not to two that
    // look alike.
    EXPECT_EQ(fonts.GetFontFromLanguage(static_cast<LanguageType>(language)),
              fonts[static_cast<LanguageType>(language)]);
  }
}

class LocalizationTableTest : public testing_support::EngineTest {
 protected:
  // Fills in the key and two languages and leaves the other fields as constructed, which is enough
  // to tell a hit, a miss and an empty translation apart.
  static std::shared_ptr<LocalizationText> Text(std::string key, std::string english, std::string german) {
    auto t = std::make_shared<LocalizationText>();
    t->Key = std::move(key);
    t->englishValue = std::move(english);
    t->german = std::move(german);
    return t;
  }
  LocalizationTable table;
};

TEST_F(LocalizationTableTest, TheFirstTextWithTheExactKeyWinsAndValuesComeBackAsStored) {
  // The leading null must not stop a lookup. "Close" stands at index 2 and again at 3, and differs
  // from "close" at index 1 only in case.
  table.Texts = {nullptr, Text("close", "lower case", "klein"), Text("Close", "Close", ""),
                 Text("Close", "Later duplicate", "Später")};
  // The table hands out a pointer to its own stored text, here the one at index 2 and not the
  // duplicate at 3.
  EXPECT_EQ(table["Close"], table.Texts[2].get());
  EXPECT_EQ(table("Close", LanguageType::English), "Close");
  // Empty stays empty: no fallback to English, nor to the later duplicate.
  EXPECT_EQ(table.GetString("Close", LanguageType::German), "");
  EXPECT_EQ(table("close", LanguageType::German), "klein");
  // Indexing with an unknown key gives null and logs nothing, as the next line confirms. The
  // report comes from the call that has to return a string.
  EXPECT_EQ(table["CLOSE"], nullptr);
  EXPECT_TRUE(log_.Texts(LogLevel::Error).empty());
}

TEST_F(LocalizationTableTest, AMissingKeyShowsItselfAndIsReportedOncePerKey) {
  table.Texts = {Text("Close", "Close", "Schließen")};
  // The same key is asked for in Korean and then in English, yet one line is logged for it:
  // reports are counted per key, not per key and language.
  EXPECT_EQ(table("Continue", LanguageType::Korean), "Continue");
  EXPECT_EQ(table("Continue", LanguageType::English), "Continue");
  EXPECT_EQ(table("Cancel", LanguageType::English), "Cancel");
  EXPECT_EQ(log_.Texts(LogLevel::Error),
            (std::vector<std::string>{
                "LocalizationTable: No text has the key \"Continue\"; the key is shown instead.",
                "LocalizationTable: No text has the key \"Cancel\"; the key is shown instead."}));
}

class ShippedOverlayAssetsTest : public testing_support::EngineTest {
 protected:
  // Initialised after the EngineTest base is constructed, so the load runs with the engine fixture
  // in place. The tests check it for null before they use it.
  std::shared_ptr<zorva::RuntimeAssets> assets =
      engine::Assets::Load<zorva::RuntimeAssets>("ZorvaSDK/RuntimeAssets");
};

TEST_F(ShippedOverlayAssetsTest, EveryKeyIsTranslatedIntoEveryLanguageOnce) {
  ASSERT_NE(assets, nullptr);
  ASSERT_NE(assets->Localization, nullptr);
  const LocalizationTable& table = assets->Localization->Table;
  // A multiset keeps duplicates, so a key stored twice gives a count of 2 below; a set would hide
  // it.
  std::multiset<std::string> keys;
  for (const auto& text : table.Texts) {
    ASSERT_NE(text, nullptr);
    keys.insert(text->Key);
  }
  for (const std::string key : overlay_test::kKeys) {
    SCOPED_TRACE(key);
    EXPECT_EQ(keys.count(key), 1u);
    const LocalizationText* text = table[key];
    ASSERT_NE(text, nullptr);
    // The numbers 0 to 14 have a field of their own. Going on to 15 would read English again and
    // prove nothing.
    for (int language = 0; language < 15; ++language) {
      const auto type = static_cast<LanguageType>(language);
      SCOPED_TRACE(zorva::EnumName(type));
      const std::string& value = (*text)[type];
      EXPECT_FALSE(value.empty());
      // The comparison below works both ways: a missing mark in "AdStartsIn" fails, and so does a
      // stray one in a text that is not a countdown.
      const bool countdown = key == "PauseStartsIn" || key == "AdStartsIn";
      // The countdown fills in its number; anywhere else the mark would show raw.
      EXPECT_EQ(value.find("[...]") != std::string::npos, countdown) << value;
    }
  }
  // With each expected key found exactly once, equal totals leave no room for a key that is in the
  // asset but not in the list.
  EXPECT_EQ(keys.size(), std::size(overlay_test::kKeys));
  EXPECT_TRUE(log_.Texts(LogLevel::Error).empty());
}

TEST_F(ShippedOverlayAssetsTest, FontsPointAtInstalledFilesWithCjkFacesForTheirLanguages) {
  ASSERT_NE(assets, nullptr);
  ASSERT_NE(assets->Localization, nullptr);
  const zorva::LocalizationFonts& fonts = assets->Localization->Fonts;
  const std::pair<LanguageType, const char*> cases[] = {
      {LanguageType::English, "DejaVuSans.ttf"},           {LanguageType::Russian, "DejaVuSans.ttf"},
      {LanguageType::Japanese, "NotoSansCJK-Regular.ttc"}, {LanguageType::Chinese, "NotoSansCJK-Regular.ttc"},
      {LanguageType::Korean, "NotoSansCJK-Regular.ttc"},
  };
  for (const auto& [language, file] : cases) {
    SCOPED_TRACE(zorva::EnumName(language));
    const auto& font = fonts[language];
    ASSERT_NE(font, nullptr);
    // Compares the file name alone, so the directory the fonts are installed in does not matter.
    EXPECT_EQ(std::filesystem::path(font->path()).filename(), file);
  }
  // One collection holds the three faces; each font names its own.
  std::set<std::string> families{fonts.japaneseFont->family, fonts.chineseFont->family,
                                 fonts.koreanFont->family};
  EXPECT_EQ(families.size(), 3u);
  // Hindi draws with the base font, which takes Devanagari from a fallback.
  const auto& hindi = fonts[LanguageType::Hindi];
  // An ASSERT, because the next line reads element 0.
  ASSERT_EQ(hindi->fallbackPaths().size(), 1u);
  EXPECT_EQ(std::filesystem::path(hindi->fallbackPaths()[0]).filename(), "Lohit-Devanagari.ttf");
  EXPECT_TRUE(log_.Texts(LogLevel::Warning).empty());  // no font file missing
}

TEST_F(ShippedOverlayAssetsTest, EveryStyleAndTheLoadingCircleAreAuthored) {
  ASSERT_NE(assets, nullptr);
  const std::pair<const char*, std::shared_ptr<zorva::ElementStyle>> styles[] = {
      {"ShadowStyle", assets->ShadowStyle},
      {"MessageStyle", assets->MessageStyle},
      {"GreenButtonStyle", assets->GreenButtonStyle},
      {"RedButtonStyle", assets->RedButtonStyle},
      {"YellowButtonStyle", assets->YellowButtonStyle},
      {"RotationLockStyle", assets->RotationLockStyle},
      {"HeaderStyle", assets->HeaderStyle},
      {"NotificationStyle", assets->NotificationStyle},
  };
  for (const auto& [name, style] : styles) {
    SCOPED_TRACE(name);
    ASSERT_NE(style, nullptr);
    // Sizes and fonts come from the overlay at run time, not from the asset.
    EXPECT_EQ(style->style.fontSize, 0);
    EXPECT_EQ(style->style.font, nullptr);
    EXPECT_GT(style->style.textColor.a, 0.0f);  // readable text
  }
  // The shade lets the game show through; the panels and buttons do not.
  EXPECT_GT(assets->ShadowStyle->style.backgroundColor.a, 0.0f);
  EXPECT_LT(assets->ShadowStyle->style.backgroundColor.a, 1.0f);
  // The message panel may be very slightly transparent, while the button must be exactly opaque.
  EXPECT_GT(assets->MessageStyle->style.backgroundColor.a, 0.9f);
  EXPECT_EQ(assets->RedButtonStyle->style.backgroundColor.a, 1.0f);

  ASSERT_NE(assets->LoadingCircleTexture, nullptr);
  EXPECT_EQ(assets->LoadingCircleTexture->generator, "ring");
  // The generator's name does not show that an image comes out of it, so the pixels are asked for
  // too.
  EXPECT_FALSE(assets->LoadingCircleTexture->pixels().empty());
  ASSERT_NE(assets->LoadingCircleMaterial, nullptr);
  EXPECT_EQ(assets->LoadingCircleMaterial->shader, "RotateTexture");
}

}  // namespace
