/*
 * Exercises the parser that turns script text into a list of timed actions, each carrying its
 * frame, kind, source line and the arguments that kind uses. Most tests pass text straight to
 * ParseScript together with a file name that only appears in errors; the last goes through
 * LoadScript and real files. Together they pin the order of the actions, how a line is split into
 * arguments, and the "file:line: " prefix of the error messages.
 */
#include "engine/Script.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace engine {
namespace {

using Kind = ScriptAction::Kind;

TEST(Script, ParsesEveryActionSortedByFrame) {
  const auto actions = ParseScript(
      "# a comment line\n"
      "\n"
      "30  key_up E\n"
      "0   key_down E   # trailing comment\n"
      "40  mouse_move 12 -3.5\n"
      "50  click 640 360\r\n"
      "30  gui_click Watch ad\n"
      "70  focus false\n"
      "80  pause true\n"
      "90  message JSCallbacks OnWebDocumentPause some  spaced value\n"
      "91  message Bridge Ping\n"
      "95  resize 800 600\n"
      "96  screenshot shots/the menu.png\n"
      "100 quit\n",
      "input.txt");

  ASSERT_EQ(actions.size(), 12u);
  struct Expected {
    std::uint64_t frame;
    Kind kind;
    int line;
  };
  const Expected expected[] = {
      {0, Kind::KeyDown, 4},   {30, Kind::KeyUp, 3},   {30, Kind::GuiClick, 7},    {40, Kind::MouseMove, 5},
      {50, Kind::Click, 6},    {70, Kind::Focus, 8},   {80, Kind::Pause, 9},       {90, Kind::Message, 10},
      {91, Kind::Message, 11}, {95, Kind::Resize, 12}, {96, Kind::Screenshot, 13}, {100, Kind::Quit, 14},
  };
  for (std::size_t i = 0; i < actions.size(); ++i) {
    SCOPED_TRACE("action " + std::to_string(i));
    EXPECT_EQ(actions[i].frame, expected[i].frame);
    EXPECT_EQ(actions[i].kind, expected[i].kind);
    EXPECT_EQ(actions[i].line, expected[i].line);
  }

  EXPECT_EQ(actions[0].key, Key::E);
  EXPECT_EQ(actions[1].key, Key::E);
  // gui_click takes the rest of its line as one argument, so a label may contain spaces.
  EXPECT_EQ(actions[2].text, "Watch ad");
  EXPECT_EQ(actions[3].vector, Vector2(12.0f, -3.5f));
  EXPECT_EQ(actions[4].vector, Vector2(640.0f, 360.0f));
  EXPECT_FALSE(actions[5].flag);
  EXPECT_TRUE(actions[6].flag);
  EXPECT_EQ(actions[7].object, "JSCallbacks");
  EXPECT_EQ(actions[7].method, "OnWebDocumentPause");
  // After the object and method names the remainder is kept as written, including the double
  // space.
  EXPECT_EQ(actions[7].text, "some  spaced value");
  EXPECT_EQ(actions[8].method, "Ping");
  // The text of a message is optional and comes out empty when left off.
  EXPECT_EQ(actions[8].text, "");
  EXPECT_EQ(actions[9].vector, Vector2(800.0f, 600.0f));
  EXPECT_EQ(actions[10].text, "shots/the menu.png");
}

// The sort has to be stable. Quit moves to the front because of frame 1, while the three actions
// of frame 5 stay as written; if they could swap, a key's release might run before its press.
TEST(Script, KeepsTheWrittenOrderWithinAFrame) {
  const auto actions = ParseScript("5 key_down A\n1 quit\n5 key_down B\n5 key_up A\n", "s");
  ASSERT_EQ(actions.size(), 4u);
  EXPECT_EQ(actions[0].kind, Kind::Quit);
  EXPECT_EQ(actions[1].key, Key::A);
  EXPECT_EQ(actions[2].key, Key::B);
  EXPECT_EQ(actions[3].kind, Kind::KeyUp);
}

TEST(Script, ReadsKeyNamesBeyondLetters) {
  const auto actions = ParseScript("0 key_down 7\n0 key_down LeftShift\n0 key_down F12\n", "s");
  ASSERT_EQ(actions.size(), 3u);
  EXPECT_EQ(actions[0].key, Key::Alpha7);
  EXPECT_EQ(actions[1].key, Key::LeftShift);
  EXPECT_EQ(actions[2].key, Key::F12);
}

TEST(Script, RejectsBadLinesNamingFileAndLine) {
  struct Case {
    const char* line;
    const char* complaint;  // part of what the error must say
  };
  // Numbers must use up the whole word, so 10px fails, and nan is refused even though common float
  // parsers read it. Key names and flags are case-sensitive, which rules out e and True. Sizes
  // must be whole and within bounds: both 0 and 99999 are rejected.
  const Case cases[] = {
      {"0 jump", "unknown action 'jump'"},
      {"0", "missing action"},
      {"x key_down E", "bad frame number 'x'"},
      {"-1 key_down E", "bad frame number '-1'"},
      {"1.5 key_down E", "bad frame number '1.5'"},
      {"99999999999999999999 quit", "bad frame number"},
      {"0 key_down", "key_down is missing arguments"},
      {"0 key_down E F", "key_down has too many arguments"},
      {"0 key_up Shift", "unknown key name 'Shift'"},
      {"0 key_down e", "unknown key name 'e'"},
      {"0 mouse_move 1", "mouse_move is missing arguments"},
      {"0 mouse_move 1 2 3", "mouse_move has too many arguments"},
      {"0 mouse_move 1 two", "bad number 'two'"},
      {"0 click 10px 5", "bad number '10px'"},
      {"0 click nan 5", "bad number 'nan'"},
      {"0 gui_click", "gui_click is missing arguments"},
      {"0 screenshot", "screenshot is missing arguments"},
      {"0 focus yes", "bad flag 'yes'"},
      {"0 pause True", "bad flag 'True'"},
      {"0 pause", "pause is missing arguments"},
      {"0 message Bridge", "message is missing arguments"},
      {"0 quit now", "quit has too many arguments"},
      {"0 resize 800", "resize is missing arguments"},
      {"0 resize 0 600", "whole numbers of pixels"},
      {"0 resize 800.5 600", "whole numbers of pixels"},
      {"0 resize 800 99999", "whole numbers of pixels"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Two good lines first, so the line number is the third.
    const std::string text = "# header\n0 quit\n" + std::string(c.line) + "\n5 quit\n";
    try {
      ParseScript(text, "play.txt");
      // Reached only when ParseScript returned normally. ADD_FAILURE records the failure without
      // leaving the loop, so the remaining cases still run.
      ADD_FAILURE() << "parsed without complaint";
    } catch (const ScriptError& e) {
      const std::string what = e.what();
      // rfind with position 0 can match only at the very start, which makes this a prefix check.
      EXPECT_EQ(what.rfind("play.txt:3: ", 0), 0u) << what;
      EXPECT_NE(what.find(c.complaint), std::string::npos) << what;
    }
  }
}

TEST(Script, LoadsAFileAndNamesItInErrors) {
  // The process id in the name keeps test processes that run at the same time out of each other's
  // folder.
  const auto dir = std::filesystem::temp_directory_path() / ("vrakel-script-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto good = dir / "good.txt";
  const auto bad = dir / "bad.txt";
  // Each stream is a temporary that is destroyed at the end of its statement, which flushes and
  // closes the file before LoadScript opens it.
  std::ofstream(good) << "2 key_down Space\n";
  std::ofstream(bad) << "2 key_down Space\n3 hop\n";

  const auto actions = LoadScript(good);
  ASSERT_EQ(actions.size(), 1u);
  EXPECT_EQ(actions[0].key, Key::Space);

  try {
    LoadScript(bad);
    ADD_FAILURE() << "bad script loaded";
  } catch (const ScriptError& e) {
    EXPECT_EQ(std::string(e.what()).rfind(bad.string() + ":2: ", 0), 0u) << e.what();
  }
  EXPECT_THROW(LoadScript(dir / "missing.txt"), ScriptError);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace engine
