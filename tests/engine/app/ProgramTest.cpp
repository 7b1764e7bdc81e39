// The vrakel program seen from outside: started as a child process, judged by
// its exit status, its output and its --log file.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "common/ProgramRunner.hpp"

namespace {

using namespace testing_support;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

const char* const kOptions[] = {"--help",     "--headless",  "--frames",   "--scene",   "--seed",
                                "--editor",   "--mobile",    "--autoplay", "--matches", "--script",
                                "--data-dir", "--log",       "--width",    "--height",  "--render-scale",
                                "--version",  "--audio-out", "--dpi"};

TEST_F(Program, HelpListsEveryOptionAndSucceeds) {
  Child child(dir_, {"--help"});
  EXPECT_EQ(child.Wait(), 0);
  const std::string out = child.out();
  for (const char* option : kOptions) {
    int lines = 0;
    // Adds 1 for each line that starts with two spaces, the option and a space. The closing space
    // keeps a longer option with the same beginning from being counted.
    for (const std::string& line : Lines(out)) lines += line.find(std::string("  ") + option + " ") == 0;
    EXPECT_EQ(lines, 1) << option << " in:\n" << out;
  }
}

TEST_F(Program, BadCommandLinePrintsUsageAndFails) {
  const std::vector<std::vector<std::string>> cases = {
      {"--bogus"},
      {"--frames"},
      {"--frames", "many"},
      {"--frames", "-3"},
      {"--seed", "1x"},
      {"--width", "0"},
      {"--height", "big"},
      {"--scene", "../../etc/passwd"},
      {"--headless=yes"},
      {"--log", ""},
      {"headless"},
      {"--matches", "0"},
      {"--autoplay", "--mobile"},
      {"--render-scale", "0.4"},
      {"--render-scale", "1.5"},
      {"--render-scale", "half"},
      {"--render-scale", "nan"},
      {"--render-scale="},
      {"--autoplay", "everything"},
      {"--ad-faults", "double-close,tripple-close"},
      {"--screenshot-count", "3"},
      {"--screenshot", "shot.png", "--screenshot-count", "0"},
      {"--audio-out", "mix.wav"},  // only headless: a window plays to the sound card
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(args[0] + (args.size() > 1 ? " " + args[1] : ""));
    Child child(dir_, args);
    EXPECT_EQ(child.Wait(), 2);
    const std::string err = child.err();
    EXPECT_NE(err.find("--frames N"), std::string::npos) << err;  // the usage follows the complaint
    EXPECT_NE(err.find(args[0].substr(0, args[0].find('='))), std::string::npos) << err;
  }
  // A list names the word that is wrong.
  Child child(dir_, {"--ad-faults", "begin-twice,late-calback"});
  EXPECT_EQ(child.Wait(), 2);
  EXPECT_NE(child.err().find("--ad-faults: 'late-calback' is not an ad fault"), std::string::npos)
      << child.err();
}

// Input that can only be judged after the command line is accepted must still end with status 2,
// and the one error must reach both the log and the console.
TEST_F(Program, UnusableInputFailsWithOneErrorLine) {
  struct Case {
    const char* name;
    std::string script;  // empty: no --script
    std::vector<std::string> args;
    std::string complaint;
  };
  const Case cases[] = {
      {"bad script line", "0 key_down E\n# fine so far\n2 hop\n", {}, "script.txt:3: unknown action 'hop'"},
      {"bad key", "4 key_up Shift\n", {}, "script.txt:1: unknown key name 'Shift'"},
      {"unknown scene", "", {"--scene", "NoSuchScene"}, "NoSuchScene"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = Headless(c.args);
    if (!c.script.empty()) {
      args.push_back("--script");
      args.push_back(Write("script.txt", c.script).string());
    }
    Child child(dir_, args);
    EXPECT_EQ(child.Wait(), 2);
    int errors = 0;
    for (const std::string& line : Lines(ReadFile(log()))) {
      // Searching backwards from position 0 tests only the start of the line, so the word "error"
      // inside another message is not counted.
      if (line.rfind("error\t", 0) != 0) continue;
      ++errors;
      EXPECT_NE(line.find(c.complaint), std::string::npos) << line;
    }
    EXPECT_EQ(errors, 1) << ReadFile(log());
    EXPECT_NE(child.err().find(c.complaint), std::string::npos) << child.err();
  }
}

// The run also mixes its sound as a device would (--audio-out): five frames
// of 1/60 s are 4000 stereo float frames at 48 kHz, and the timeline says
// which scene each frame ended in from when (the start-up scene hands over to
// the warning within the first frame).
TEST_F(Program, HeadlessRunLoadsTheStartupSceneAndLogsEveryLine) {
  const fs::path mix = dir_ / "mix.wav";
  Child child(dir_, Headless({"--frames", "5", "--audio-out", mix.string()}));
  ASSERT_EQ(child.Wait(), 0) << child.err();
  const std::string wav = ReadFile(mix);
  ASSERT_EQ(wav.size(), 44u + 4000u * 2 * sizeof(float));
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  EXPECT_EQ(wav.substr(36, 4), "data");
  EXPECT_EQ(ReadFile(fs::path(mix.string() + ".timeline")), "scene Warning 0.000\n");
  const auto lines = Lines(ReadFile(log()));
  EXPECT_NE(std::find(lines.begin(), lines.end(), "info\tScene Startup loaded."), lines.end());
  EXPECT_NE(
      std::find(lines.begin(), lines.end(), "info\tStopped after 5 frames: the frame limit was reached."),
      lines.end());
  for (const std::string& line : lines) {
    const std::string level = line.substr(0, line.find('\t'));
    EXPECT_TRUE(level == "info" || level == "warning" || level == "error") << line;
    EXPECT_NE(line.find('\t'), std::string::npos) << line;
  }
  // The console hears the same lines.
  EXPECT_NE(child.err().find("Scene Startup loaded."), std::string::npos);
}

TEST_F(Program, TheSdkStartsBeforeTheFirstSceneAndSaysWhatItBuilt) {
  Child child(dir_, Headless({"--frames", "5"}));
  ASSERT_EQ(child.Wait(), 0) << child.err();
  auto lines = Lines(ReadFile(log()));
  const auto scene = std::find(lines.begin(), lines.end(), "info\tScene Startup loaded.");
  ASSERT_NE(scene, lines.end());
  lines.erase(scene, lines.end());
  ASSERT_GE(lines.size(), 4u);
  // The build's own version comes first, then the SDK's start-up: the
  // factory's choices, then the facade's lines.
  EXPECT_TRUE(lines.front().starts_with("info\tVrakel ")) << lines.front();
  const auto facade = std::find(lines.begin(), lines.end(), "info\tZorvaSDK: Logger by Engine.");
  ASSERT_NE(facade, lines.end());
  ASSERT_GT(facade - lines.begin(), 1);
  for (auto line = lines.begin() + 1; line != facade; ++line)
    EXPECT_TRUE(line->starts_with("info\tBootstrapFactory: ")) << *line;
  EXPECT_EQ(*(facade + 1), "info\tZorvaSDK: Version is 3.17.13.");
  EXPECT_EQ(lines.back(), "info\tZorvaSDK: Broadcasting constructor success.");
  for (const std::string& line : lines) EXPECT_EQ(line.rfind("error", 0), std::string::npos) << line;
}

TEST_F(Program, ScriptedQuitEndsTheRunAfterThatFrame) {
  // Frames count from 0 and the quitting frame is completed, so a quit at frame 3 stops the run
  // after 4 frames. The large frame limit only ends the run if the quit does not, and would then
  // log another reason.
  const auto script = Write("quit.txt", "3 quit\n");
  Child child(dir_, Headless({"--frames", "100000", "--script", script.string()}));
  ASSERT_EQ(child.Wait(), 0) << child.err();
  const auto lines = Lines(ReadFile(log()));
  EXPECT_NE(std::find(lines.begin(), lines.end(), "info\tStopped after 4 frames: the game quit."),
            lines.end())
      << ReadFile(log());
}

TEST_F(Program, TerminationSignalEndsTheRunGracefully) {
  Child child(dir_, Headless({}));
  // Paced or not, an endless run: wait until it is into its frames, then ask it to stop.
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  // The log is polled to learn that the run has begun. The deadline keeps a program that never
  // gets there from hanging the test; the signal is then sent anyway and the checks below decide.
  while (ReadFile(log()).find("Scene Startup loaded.") == std::string::npos &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(10ms);
  }
  child.Signal(SIGTERM);
  ASSERT_EQ(child.Wait(), 0) << child.err();
  // Only the end of the line is compared, as the number of frames run before the signal varies.
  // Status 0 above shows that the program shut itself down instead of being killed by the signal.
  EXPECT_NE(ReadFile(log()).find(": terminated.\n"), std::string::npos) << ReadFile(log());
}

// The exploring player's line, as scripts/autoplay-report reads it: every
// page time it prints is counted, and the summary adds them up. Matches are
// cut at two minutes of play; an unfinished one tells how far it got too. In
// that time seed 2 takes no page (its light goes out) and seed 3 takes two, so
// both kinds of line are read.
TEST_F(Program, TheReportReadsTheExplorersLines) {
  const fs::path report = dir_ / "report.txt";
  const std::string command = "cd '" + std::string(VRAKEL_SOURCE_DIR) + "' && VRAKEL='" + kProgram.string() +
                              "' JOBS=2 FRAMES=7200 sh scripts/autoplay-report --explore 2 2 > '" +
                              report.string() + "' 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << ReadFile(report);
  const auto lines = Lines(ReadFile(report));
  int matches = 0, withPages = 0;
  bool summary = false, pageTimes = false, lightOut = false;
  for (const std::string& line : lines) {
    SCOPED_TRACE(line);
    if (line.rfind("seed ", 0) == 0) {
      ++matches;
      const auto with = line.find(" with ");
      ASSERT_NE(with, std::string::npos);
      const int pages = std::stoi(line.substr(with + 6));
      ASSERT_NE(line.find("; light out "), std::string::npos);
      const auto at = line.find("; pages at ");
      if (pages == 0) {
        EXPECT_NE(line.find("; no page taken"), std::string::npos);
        continue;
      }
      ASSERT_NE(at, std::string::npos);
      std::istringstream times(line.substr(at + 11, line.find(" s;", at) - at - 11));
      int count = 0;
      for (double t, last = 0.0; times >> t; last = t, ++count) EXPECT_GE(t, last);
      EXPECT_EQ(count, pages);
      ++withPages;
    }
    summary = summary || line.rfind("won ", 0) == 0;
    if (line.rfind("time to each page", 0) == 0) {
      pageTimes = true;
      if (withPages > 0) {
        EXPECT_NE(line.find(" 1: "), std::string::npos);
      }
      EXPECT_NE(line.find("(" + std::to_string(withPages) + ")"), std::string::npos);
    }
    lightOut = lightOut || line.rfind("light out: ", 0) == 0;
  }
  EXPECT_EQ(matches, 2);
  EXPECT_TRUE(summary && pageTimes && lightOut) << ReadFile(report);
}

}  // namespace
