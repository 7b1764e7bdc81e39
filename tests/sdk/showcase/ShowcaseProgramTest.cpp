// The SDK seen through the real program: the showcase scene asks for ads by
// key, the page bridge gets messages from the script, and the log tells what
// happened to the game's time, audio and UI input.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "common/ProgramRunner.hpp"

namespace {

namespace fs = std::filesystem;
using testing_support::Child;
using testing_support::Lines;
using testing_support::ReadFile;

class ShowcaseProgram : public testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(testing_support::kProgram)) GTEST_SKIP() << "the program is not built";
    dir = fs::temp_directory_path() / ("vrakel-showcase-" + std::to_string(::getpid()) + "-" +
                                       testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Runs the showcase with `script`; the log lines of the showcase, the pause
  // template and errors, in order.
  std::vector<std::string> Run(const std::string& script, std::vector<std::string> extra = {}) {
    std::ofstream(dir / "script.txt") << script;
    std::vector<std::string> args = {"--headless",
                                     "--scene",
                                     "SdkShowcase",
                                     "--script",
                                     (dir / "script.txt").string(),
                                     "--log",
                                     (dir / "run.log").string(),
                                     "--data-dir",
                                     (dir / "data").string(),
                                     "--seed",
                                     "7"};
    args.insert(args.end(), extra.begin(), extra.end());
    Child child(dir, args);
    EXPECT_EQ(child.Wait(), 0) << child.err();
    std::vector<std::string> kept;
    for (const std::string& line : Lines(ReadFile(dir / "run.log")))
      if (line.find("SdkShowcase: ") != std::string::npos ||
          line.find("PauseTemplate") != std::string::npos || line.rfind("error", 0) == 0)
        kept.push_back(line.substr(line.find('\t') + 1));
    return kept;
  }
  static bool Has(const std::vector<std::string>& lines, const std::string& text) {
    return std::find(lines.begin(), lines.end(), text) != lines.end();
  }
  fs::path dir;
};

constexpr const char* kRunning = "SdkShowcase: time scale 1, audio playing, UI input on.";
constexpr const char* kStopped = "SdkShowcase: time scale 0, audio paused, UI input off.";

TEST_F(ShowcaseProgram, InTheEditorTheInterstitialPopupPausesTheGameUntilItsCloseButton) {
  const auto lines = Run("10 key_down I\n11 key_up I\n20 gui_click Close\n30 quit\n", {"--editor"});
  // The editor marks the sources of SDK lines; strip the markers for reading.
  std::vector<std::string> plain;
  for (std::string line : lines) {
    for (const char* marker : {"<color=white><b>", "</b></color>"})
      for (auto at = line.find(marker); at != std::string::npos; at = line.find(marker))
        line.erase(at, std::string(marker).size());
    plain.push_back(line);
  }
  const std::vector<std::string> expected = {
      "SdkShowcase: ready. I interstitial, C countdown, R rewarded, B banner, L language, Escape quit.",
      kRunning,
      "DefaultPauseTemplate: Pause True by Interstitial, there are 1 sources.",
      "DefaultPauseTemplate: Pause True by Interstitial, there are 1 sources.",
      kStopped,
      "DefaultPauseTemplate: Pause False by Interstitial, there are 0 sources.",
      "SdkShowcase: interstitial closed.",
      kRunning,
  };
  EXPECT_EQ(plain, expected);
}

// Outside the editor the engine's stand-in mediation plugin shows the ad. With
// seed 7 its interstitial has loaded by frame 300.
TEST_F(ShowcaseProgram, TheStandInsInterstitialPausesTheGameUntilItsCloseButton) {
  const auto lines = Run("300 key_down I\n301 key_up I\n330 gui_click Close ad\n360 quit\n");
  const std::vector<std::string> expected = {
      "SdkShowcase: ready. I interstitial, C countdown, R rewarded, B banner, L language, Escape quit.",
      kRunning,
      "DefaultPauseTemplate: Pause True by Interstitial, there are 1 sources.",
      kStopped,
      "DefaultPauseTemplate: Pause False by Interstitial, there are 0 sources.",
      "SdkShowcase: interstitial closed.",
      kRunning,
  };
  EXPECT_EQ(lines, expected);
}

TEST_F(ShowcaseProgram, ACountdownHoldsItsPauseForTheSecondPhaseThenPlaysTheInterstitial) {
  // 3 + 2 seconds from frame 300; the interstitial is on screen by frame 640.
  const auto lines = Run("300 key_down C\n301 key_up C\n640 gui_click Close ad\n700 quit\n");
  const std::vector<std::string> expected = {
      "SdkShowcase: ready. I interstitial, C countdown, R rewarded, B banner, L language, Escape quit.",
      kRunning,
      "SdkShowcase: countdown pause begins.",
      "DefaultPauseTemplate: Pause True by Countdown, there are 1 sources.",
      kStopped,
      "DefaultPauseTemplate: Pause False by Countdown, there are 0 sources.",
      kRunning,
      "DefaultPauseTemplate: Pause True by Interstitial, there are 1 sources.",
      kStopped,
      "DefaultPauseTemplate: Pause False by Interstitial, there are 0 sources.",
      "SdkShowcase: countdown interstitial closed.",
      "SdkShowcase: countdown over.",
      kRunning,
  };
  EXPECT_EQ(lines, expected);
}

// --ad-faults: the stand-in plugin misbehaves; every request still ends once,
// each stray callback is one warning, and the game runs again afterwards.
TEST_F(ShowcaseProgram, EachAdFaultLeavesOneEndingPerRequest) {
  constexpr const char* kInterstitial = "300 key_down I\n301 key_up I\n330 gui_click Close ad\n600 quit\n";
  // The video plays 5 s, then its close button.
  constexpr const char* kRewarded = "300 key_down R\n301 key_up R\n640 gui_click Close video\n700 quit\n";
  struct Case {
    const char* fault;
    const char* script;
    std::vector<std::string> showcase;  // the showcase's lines about the ad, in order
    std::vector<std::string> ignored;   // the warnings about stray callbacks
  } cases[] = {
      {"double-close",
       kInterstitial,
       {"interstitial closed."},
       {"Platform interstitial close ignored: no interstitial is waiting for it."}},
      {"close-without-show", kInterstitial, {"interstitial closed."}, {}},
      {"begin-twice",
       kInterstitial,
       {"interstitial closed."},
       {"Platform interstitial begin ignored: the interstitial has already begun."}},
      {"late-callback",
       kInterstitial,
       {"interstitial closed."},
       {"Platform interstitial close ignored: no interstitial is waiting for it."}},
      {"double-reward",
       kRewarded,
       {"reward earned.", "rewarded closed."},
       {"Platform rewarded success ignored: the reward was already paid."}},
      // The reward after the close is not paid: the ad was already over.
      {"reward-after-close",
       kRewarded,
       {"rewarded closed."},
       {"Platform rewarded success ignored: no rewarded video is waiting for it."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    Run(c.script, {"--ad-faults", c.fault});
    std::vector<std::string> showcase, ignored, pauses;
    for (const std::string& line : Lines(ReadFile(dir / "run.log"))) {
      const std::string text = line.substr(line.find('\t') + 1);
      if (text.rfind("SdkShowcase: ", 0) == 0 &&
          (text.find("closed.") != std::string::npos || text.find("reward earned.") != std::string::npos))
        showcase.push_back(text.substr(13));
      if (line.rfind("warning\tAppodealAds: ", 0) == 0 && text.find(" ignored: ") != std::string::npos)
        ignored.push_back(text.substr(13));
      if (text.rfind("DefaultPauseTemplate: ", 0) == 0) pauses.push_back(text);
    }
    EXPECT_EQ(showcase, c.showcase);
    EXPECT_EQ(ignored, c.ignored);
    ASSERT_FALSE(pauses.empty());
    EXPECT_NE(pauses.back().find("Pause False"), std::string::npos) << pauses.back();
    EXPECT_NE(pauses.back().find("there are 0 sources."), std::string::npos) << pauses.back();
  }
}

TEST_F(ShowcaseProgram, PageMessagesPauseAndResumeTheGame) {
  const auto lines =
      Run("5 message JSCallbacks OnWebDocumentPause True\n"
          "6 message JSCallbacks OnExternalPause True\n"
          "7 message JSCallbacks OnWebDocumentPause False\n"
          "8 message JSCallbacks OnExternalPause False\n"
          "9 message JSCallbacks OnWebDocumentPause true\n"
          "10 quit\n");
  const std::vector<std::string> expected = {
      "SdkShowcase: ready. I interstitial, C countdown, R rewarded, B banner, L language, Escape quit.",
      kRunning,
      "DefaultPauseTemplate: Pause True by WebDocumentPause, there are 1 sources.",
      kStopped,
      "DefaultPauseTemplate: Pause True by ExternalPause, there are 2 sources.",
      // The document is back, the page's own pause still holds: no change.
      "DefaultPauseTemplate: Pause False by WebDocumentPause, there are 1 sources.",
      "DefaultPauseTemplate: Pause False by ExternalPause, there are 0 sources.",
      kRunning,
  };
  ASSERT_GE(lines.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + expected.size()), expected);
  // A value the bridge does not know is refused, logged, and the game goes on.
  ASSERT_EQ(lines.size(), expected.size() + 1);
  EXPECT_NE(lines.back().find("OnWebDocumentPause received unknown eventValue: true."), std::string::npos)
      << lines.back();
}

}  // namespace
