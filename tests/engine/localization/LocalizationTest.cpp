/*
 * Exercises engine::Localization through two kinds of table: phrases looked up by key with Get,
 * and captions looked up by their English text with Translate. The tests load JSON from a string
 * or a path, choose a language and compare what comes back. Missing text shows up as an empty
 * string or as the English caption, and a table that cannot be read as a LoadError that leaves the
 * earlier table in use. Language listeners are checked last.
 */
#include "engine/Localization.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <fstream>

#include "common/EngineFixture.hpp"
#include "engine/LoadError.hpp"
#include "engine/Log.hpp"

namespace engine {
namespace {

// Collects the warnings logged while it lives.
class Warnings {
 public:
  // The sink holds this, so the object has to stay at one address until the destructor detaches
  // it.
  Warnings()
      : id_(Log::Attach([this](LogLevel level, std::string_view text) {
          // The view is copied into a string, because the text it points to need not outlive the
          // call.
          if (level == LogLevel::Warning) lines.emplace_back(text);
        })) {}
  ~Warnings() { Log::Detach(id_); }
  std::vector<std::string> lines;

 private:
  // Declared after lines, so the vector is already built when Attach gets a sink that appends to
  // it.
  int id_;
};

// Iz lacks a Turkish text, and the test for missing text relies on that gap.
constexpr const char* kTable = R"({
  "languages": ["English", "Russian", "Turkish"],
  "phrases": {
    "Take": {"English": "Collected", "Russian": "Собрано", "Turkish": "Toplanan:"},
    "Iz": {"English": "of", "Russian": "из"}
  }
})";

TEST(Localization, GivesPhrasesInTheCurrentLanguage) {
  Localization table;
  table.LoadFromText(kTable, "Phrases.json");
  EXPECT_EQ(table.languages(), (std::vector<std::string>{"English", "Russian", "Turkish"}));
  EXPECT_TRUE(table.HasPhrase("Take"));
  EXPECT_FALSE(table.HasPhrase("take"));

  EXPECT_EQ(table.language(), "English");
  EXPECT_EQ(table.Get("Take"), "Collected");
  table.SetLanguage("Russian");
  EXPECT_EQ(table.Get("Take"), "Собрано");
  EXPECT_EQ(table.Get("Iz"), "из");
}

TEST(Localization, MissingTextIsEmptyAndWarnedOnce) {
  Localization table;
  table.LoadFromText(kTable, "Phrases.json");
  table.SetLanguage("Turkish");
  Warnings warnings;
  EXPECT_EQ(table.Get("Iz"), "");  // phrase without a Turkish text: no English fallback
  EXPECT_EQ(table.Get("Iz"), "");
  EXPECT_EQ(table.Get("Battery"), "");  // no such phrase
  // Three lookups give two warnings, since the second Iz is silent.
  ASSERT_EQ(warnings.lines.size(), 2u);
  EXPECT_NE(warnings.lines[0].find("Iz"), std::string::npos);
  EXPECT_NE(warnings.lines[1].find("Battery"), std::string::npos);
}

TEST(Localization, UnknownLanguageIsWarnedAndStillSet) {
  Localization table;
  table.LoadFromText(kTable, "Phrases.json");
  Warnings warnings;
  table.SetLanguage("Klingon");
  EXPECT_EQ(table.language(), "Klingon");
  EXPECT_EQ(warnings.lines.size(), 1u);
  EXPECT_EQ(table.Get("Take"), "");
}

TEST(Localization, MalformedTableThrowsNamingFileAndKeepsTheOldOne) {
  struct Case {
    std::string text;
    const char* complaint;
  };
  // The NUL case passes its length because a std::string made from a bare literal would end at the
  // NUL: 41 characters of valid JSON, the NUL and the four of junk make 46. Each complaint is a
  // part of the expected message, not the whole of it.
  const Case cases[] = {
      {R"({"languages": ["English"], "phrases": {)", "parse error"},
      {std::string(R"({"languages": ["English"], "phrases": {}})"
                   "\0junk",
                   46),
       "NUL byte"},
      {R"([1, 2])", "object"},
      {R"({"phrases": {}})", "\"languages\""},
      {R"({"languages": [], "phrases": {}})", "\"languages\""},
      {R"({"languages": ["English", 3], "phrases": {}})", "\"languages\""},
      {R"({"languages": ["English", "English"], "phrases": {}})", "twice"},
      {R"({"languages": ["English"]})", "\"phrases\""},
      {R"({"languages": ["English"], "phrases": {"Take": "Collected"}})", "phrase \"Take\""},
      {R"({"languages": ["English"], "phrases": {"Take": {"German": "Gesammelt"}}})", "German"},
      {R"({"languages": ["English"], "phrases": {"Take": {"English": 3}}})", "phrase \"Take\""},
      {R"({"languages": ["English"], "phrases": {}, "size": 1e400})", "number overflow"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // A fresh table with good contents for each case, so that the Get at the end shows the failed
    // load changed nothing.
    Localization table;
    table.LoadFromText(kTable, "Phrases.json");
    try {
      table.LoadFromText(c.text, "Broken.json");
      ADD_FAILURE() << "loaded without complaint";
    } catch (const LoadError& e) {
      const std::string what = e.what();
      // rfind with position 0 can match at the very start only, so this tests for a prefix.
      EXPECT_EQ(what.rfind("Broken.json: ", 0), 0u) << what;
      EXPECT_NE(what.find(c.complaint), std::string::npos) << what;
    }
    EXPECT_EQ(table.Get("Take"), "Collected");
  }
}

TEST(Localization, LoadsTheGamesTableFile) {
  Localization table;
  table.Load(VRAKEL_SOURCE_DIR "/game/assets/Localization/Phrases.json");
  for (const std::string& language : table.languages()) {
    table.SetLanguage(language);
    for (const char* phrase : {"Take", "Iz", "Pages", "Battery", "Page1", "Page8"}) {
      EXPECT_FALSE(table.Get(phrase).empty()) << phrase << " in " << language;
    }
  }
  table.SetLanguage("English");
  EXPECT_EQ(table.Get("Take") + " 3 " + table.Get("Iz") + " " + table.Get("Pages"), "Collected 3 of 8 pages");

  try {
    table.Load("/nonexistent/Phrases.json");
    ADD_FAILURE() << "loaded a missing file";
  } catch (const LoadError& e) {
    EXPECT_NE(std::string(e.what()).find("/nonexistent/Phrases.json"), std::string::npos) << e.what();
  }
}

TEST(Localization, TranslatesCaptionsAndFallsBackToTheEnglishText) {
  Localization table;
  table.LoadFromText(kTable, "Phrases.json");
  table.LoadCaptionsFromText(
      R"({"Play": {"Russian": "Играть", "Turkish": "Oyna"}, "Back": {"Russian": "Назад"}})", "Menus.json");
  struct Case {
    const char* language;
    const char* caption;
    const char* shown;
  };
  // Turkish Back has an entry but no Turkish text, and Quit has no entry at all; both come back as
  // the English caption.
  for (const Case& c :
       {Case{"English", "Play", "Play"}, Case{"Russian", "Play", "Играть"}, Case{"Turkish", "Play", "Oyna"},
        Case{"Turkish", "Back", "Back"}, Case{"Russian", "Quit", "Quit"}}) {
    table.SetLanguage(c.language);
    EXPECT_EQ(table.Translate(c.caption), c.shown) << c.caption << " in " << c.language;
  }
}

TEST(Localization, RejectsBadCaptionTablesAndKeepsTheCaptionsItHad) {
  testing_support::TempDir dir;
  // Each stream is a temporary closed at the end of its statement, so both files are complete on
  // disk before LoadCaptions reads the directory. The two give Play different Russian texts.
  std::ofstream(dir.path / "a.json") << R"({"Play": {"Russian": "Играть"}})";
  std::ofstream(dir.path / "b.json") << R"({"Play": {"Russian": "Игра"}})";
  Localization table;
  table.LoadCaptionsFromText(R"({"Back": {"Russian": "Назад"}})", "old.json");
  table.SetLanguage("Russian");
  struct Case {
    const char* text;
    const char* said;
  };
  for (const Case& c : {Case{"[1, 2]", "JSON object"}, Case{R"({"Play": "Играть"})", "caption \"Play\""},
                        Case{R"({"Play": {"Russian": ""}})", "Russian"}, Case{"{", "bad.json"}}) {
    try {
      table.LoadCaptionsFromText(c.text, "bad.json");
      ADD_FAILURE() << "took " << c.text;
    } catch (const LoadError& e) {
      EXPECT_NE(std::string(e.what()).find(c.said), std::string::npos) << e.what();
    }
  }
  try {
    table.LoadCaptions(dir.path);
    ADD_FAILURE() << "took two texts for one caption";
  } catch (const LoadError& e) {
    EXPECT_NE(std::string(e.what()).find("a.json"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("b.json"), std::string::npos) << e.what();
  }
  // Play stood in several of the refused tables, so a partly applied load would show here.
  EXPECT_FALSE(table.HasCaption("Play"));
  EXPECT_EQ(table.Translate("Back"), "Назад");
}

// Listeners hear a change of language after it is made, and only a change;
// one removed by another during the call is not called; removed, none hears.
TEST(Localization, ListenersHearEveryChangeOfLanguageOnly) {
  Localization table;
  table.LoadFromText(kTable, "Phrases.json");
  std::vector<std::string> heard;
  // Declared before the first listener, which captures it by reference and so sees the id assigned
  // further down.
  std::uint64_t second = 0;
  const std::uint64_t first = table.AddListener([&] {
    heard.push_back("first:" + table.language());
    if (table.language() == "Turkish") table.RemoveListener(second);
  });
  second = table.AddListener([&] { heard.push_back("second:" + table.language()); });
  EXPECT_EQ(table.AddListener({}), 0u);
  // Russian calls both, and the repeated Russian calls neither. On Turkish the first listener
  // removes the second before its turn, so English reaches the first alone.
  for (const char* language : {"Russian", "Russian", "Turkish", "English"}) table.SetLanguage(language);
  table.RemoveListener(first);
  table.SetLanguage("Russian");
  const std::vector<std::string> expected = {"first:Russian", "second:Russian", "first:Turkish",
                                             "first:English"};
  EXPECT_EQ(heard, expected);
}

}  // namespace
}  // namespace engine
