// The guides under docs/ stay true: every code and data block in them is a
// region of a file under docs/examples/, those files build into this test
// program and run here, and the commands they show name real options.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/ProgramRunner.hpp"
#include "engine/AdMediation.hpp"
#include "engine/Assets.hpp"
#include "engine/Audio.hpp"
#include "engine/AudioSource.hpp"
#include "engine/CodeTextures.hpp"
#include "engine/Engine.hpp"
#include "engine/Light.hpp"
#include "engine/Reflection.hpp"
#include "engine/SynthClips.hpp"
#include "engine/Time.hpp"
#include "engine/World.hpp"
#include "game/GameFixture.hpp"
#include "provider/LoggingDecoyAds.hpp"
#include "scenes/Lantern.hpp"
#include "sdk/UsingTheSdk.hpp"
#include "zorva/factory/BootstrapFactory.hpp"
#include "zorva/factory/ProviderRegistry.hpp"
#include "zorva/kernel/InvalidOperationException.hpp"
#include "zorva/master/ZorvaSDK.hpp"
#include "zorva/settings/BootstrapSettings.hpp"
#include "zorva/settings/PlatformMapping.hpp"

namespace {

namespace fs = std::filesystem;
using engine::LogLevel;
using testing_support::ReadFile;
using zorva::ZorvaSDK;

// Guide, example and Makefile paths below are joined to this build-time root, so the tests do not
// look them up in whatever directory they are started from.
const fs::path kSource = VRAKEL_SOURCE_DIR;

// One fenced block of a guide: its language, its text and the example it
// says it comes from ("docs/examples/x.cpp#region"), if any.
struct Block {
  std::string guide;
  // Number of the opening fence in the guide, counted from 1. The tests put it in their traces so
  // that a failure points at the block.
  int line = 0;
  std::string language;
  // The body between the fences, with every line ended by a newline. Region returns text cut
  // straight from a file, so the two can be compared as whole strings.
  std::string text;
  // Empty when no marker line precedes the block, which the example test treats as a failure for
  // the languages it checks.
  std::string from;
};

// A small line scanner, with one pass over the guide. A marker is remembered in lastMarker until a
// fence takes it or other text cancels it, and the inner loop consumes a whole block, so markers
// and fences inside a block are not looked at as such.
std::vector<Block> Blocks(const fs::path& guide) {
  std::vector<Block> blocks;
  std::istringstream in(ReadFile(guide));
  std::string line, lastMarker;
  int number = 0;
  static const std::regex marker(R"(^<!-- example: (\S+) -->\s*$)");
  while (std::getline(in, line)) {
    ++number;
    std::smatch m;
    if (std::regex_match(line, m, marker)) {
      lastMarker = m[1];
      continue;
    }
    if (line.rfind("```", 0) == 0) {
      // The language is everything after the three backticks, so a fence with extra words after
      // "cpp" would not equal "cpp" in the tests below.
      Block block{guide.filename().string(), number, line.substr(3), "", lastMarker};
      // The body lines are read here rather than by the outer loop, so number has to be advanced
      // here too, or later blocks would report a line that is too small. The fence that ends the
      // body is counted after the loop.
      while (std::getline(in, line) && line.rfind("```", 0) != 0) {
        ++number;
        block.text += line + "\n";
      }
      ++number;
      blocks.push_back(block);
    }
    // Blank lines may stand between a marker and its block, but any other line drops the marker.
    // After a block, line still holds the closing fence, which is not empty, so one marker cannot
    // serve two blocks.
    if (!line.empty()) lastMarker.clear();
  }
  return blocks;
}

// Looks at the docs directory itself and not below it. Directory iteration has no fixed order, so
// the list is sorted to make the tests visit the guides, and report failures, in the same order
// each run.
std::vector<fs::path> Guides() {
  std::vector<fs::path> guides;
  for (const auto& entry : fs::directory_iterator(kSource / "docs"))
    if (entry.path().extension() == ".md") guides.push_back(entry.path());
  std::sort(guides.begin(), guides.end());
  return guides;
}

// The lines between the two "// [name]" lines of a source file (the whole
// file without a region), trailing blanks trimmed.
std::string Region(const std::string& from) {
  // Without a hash, find gives npos and substr(0, npos) is the whole string, so the same
  // expression yields the path in both cases. For "docs/examples/x.cpp#region" the path is
  // "docs/examples/x.cpp" and the mark is "// [region]" with its newline.
  const auto hash = from.find('#');
  const std::string text = ReadFile(kSource / from.substr(0, hash));
  if (hash == std::string::npos) return text;
  const std::string mark = "// [" + from.substr(hash + 1) + "]\n";
  const auto begin = text.find(mark);
  // A missing or unclosed region comes back as a message instead of an exception. It will not
  // match the guide's block, so the comparison in the test fails and prints what is wrong.
  if (begin == std::string::npos) return "(no region " + from + ")";
  // The same mark opens and closes a region, so the search for the end has to start past the first
  // mark or it would find that one again.
  const auto end = text.find(mark, begin + mark.size());
  if (end == std::string::npos) return "(region " + from + " is not closed)";
  std::string region = text.substr(begin + mark.size(), end - begin - mark.size());
  // The region may be indented as the surrounding code is.
  return region;
}

TEST(Guides, EveryCodeAndDataBlockIsARegionOfABuiltExample) {
  const auto guides = Guides();
  // Guards against a pass with nothing checked: if the guides were moved or not found, the loops
  // below would have no work and no failure.
  ASSERT_GE(guides.size(), 6u);
  int checked = 0;
  for (const auto& guide : guides) {
    for (const Block& block : Blocks(guide)) {
      SCOPED_TRACE(block.guide + ":" + std::to_string(block.line));
      if (block.language == "cpp" || block.language == "json" || block.language == "cmake" ||
          block.language == "script") {
        // Stops the test at the first block without a marker, because Region would otherwise be
        // asked for an empty path.
        ASSERT_FALSE(block.from.empty())
            << "a " << block.language << " block needs an <!-- example: FILE#REGION --> line above it";
        EXPECT_EQ(block.text, Region(block.from)) << "the guide's copy of " << block.from << " is stale";
        ++checked;
      }
    }
  }
  // The counterpart of the check on the number of guides: if Blocks stopped recognising fences or
  // languages, no comparison would run, and this count would show it.
  EXPECT_GT(checked, 10);
}

// Every `--option` of a vrakel command line shown in a shell block is one the
// program lists in --help, and every `make TARGET` is a target of the Makefile.
TEST(Guides, CommandsNameRealOptionsAndTargets) {
  const fs::path program = fs::path(VRAKEL_BIN_DIR) / "vrakel";
  if (!fs::exists(program)) GTEST_SKIP() << program << " is not built";
  // The process id keeps test processes running at the same time from sharing, and then removing,
  // one directory.
  const fs::path dir = fs::temp_directory_path() / ("vrakel-guides-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  testing_support::Child help(dir, {"--help"});
  ASSERT_EQ(help.Wait(), 0);
  // The options are checked against the program's own help text, copied into a string here so that
  // the directory can be removed before the guides are read.
  const std::string usage = help.out();
  const std::string makefile = ReadFile(kSource / "Makefile");
  fs::remove_all(dir);

  // Captures the option's name without its value: "--seed 7" and "--seed=7" both give "--seed".
  static const std::regex option(R"((--[a-z][a-z-]*))");
  static const std::regex make(R"(\bmake ([a-z][a-z-]*))");
  for (const auto& guide : Guides()) {
    for (const Block& block : Blocks(guide)) {
      if (block.language != "sh") continue;
      SCOPED_TRACE(block.guide + ":" + std::to_string(block.line));
      std::istringstream lines(block.text);
      for (std::string line; std::getline(lines, line);) {
        // A line that also mentions ctest is left out, since its options may belong to ctest and
        // would not be in this program's help. Such a line is still searched for make targets
        // below.
        if (line.find("vrakel ") != std::string::npos && line.find("ctest") == std::string::npos) {
          for (std::sregex_iterator it(line.begin(), line.end(), option), end; it != end; ++it)
            EXPECT_NE(usage.find("  " + (*it)[1].str()), std::string::npos) << (*it)[1] << " in: " << line;
        }
        // A target must stand at the start of a Makefile line and be followed by a colon: "make
        // test" looks for a newline, then "test:". The default-constructed iterator named end
        // marks the end of the matches.
        for (std::sregex_iterator it(line.begin(), line.end(), make), end; it != end; ++it)
          EXPECT_NE(makefile.find("\n" + (*it)[1].str() + ":"), std::string::npos)
              << (*it)[1] << " in: " << line;
      }
    }
  }
}

// The settings reference has a section per asset class whose table lists
// exactly the fields the class registers.
TEST(Guides, TheSettingsReferenceListsEveryFieldOfEveryAssetClass) {
  const std::string text = ReadFile(kSource / "docs/settings-assets.md");
  const char* const classes[] = {
      "BootstrapSettings", "RuntimeSettings",   "RuntimeAssets",     "PlatformMapping",
      "Localization",      "LocalizationFonts", "LocalizationTable", "LocalizationText",
      "ElementStyle",      "GuiStyle",          "RectOffset",        "Font",
      "Texture",           "Material",          "BasePauseTemplate", "BaseRewardsTemplate"};
  // Takes the name from a table row whose first cell is a single word in backticks. Header and
  // separator rows have no such cell and are passed over.
  static const std::regex row(R"(^\| `(\w+)` \|)");
  for (const char* name : classes) {
    SCOPED_TRACE(name);
    const engine::TypeInfo* type = engine::TypeRegistry::Instance().Find(name);
    ASSERT_NE(type, nullptr);
    // The closing backtick and newline are part of the search, so looking for Localization does
    // not stop at LocalizationFonts or LocalizationTable.
    const std::string heading = std::string("### `") + name + "`\n";
    const auto begin = text.find(heading);
    ASSERT_NE(begin, std::string::npos) << "no section";
    // A section runs to the next heading of the same level, or to the end of the text for the last
    // one.
    const auto end = text.find("\n### ", begin + heading.size());
    std::istringstream section(
        text.substr(begin, end == std::string::npos ? std::string::npos : end - begin));
    std::set<std::string> documented;
    for (std::string line; std::getline(section, line);) {
      std::smatch m;
      if (std::regex_search(line, m, row)) documented.insert(m[1]);
    }
    const auto names = type->FieldNames();
    // Comparing sets catches both directions, a registered field the guide leaves out and a
    // documented field the class no longer has. The order of the rows does not matter.
    EXPECT_EQ(documented, std::set<std::string>(names.begin(), names.end()));
  }
}

// The integration guide's snippets, run against the SDK as the program starts
// it, with the scripted plugin as the ad network.
class IntegrationGuide : public testing_support::GameTest {
 protected:
  // The base is told not to start the SDK because the scripted plugin has to be in place before
  // Bootstrap::Initialize runs. The plugin member is declared below, but its initializer runs
  // before this constructor's body, so it is already set here.
  IntegrationGuide() : GameTest(DefaultOptions(), /*startSdk=*/false) {
    engine_.SetAdMediation(plugin);
    zorva::Bootstrap::Initialize();
    Frames(1);
  }
  // Shared between the engine and the test: the tests raise its events to play the ad network's
  // part and read its recorded calls to see what the SDK asked for.
  std::shared_ptr<engine::ScriptedAdMediation> plugin = std::make_shared<engine::ScriptedAdMediation>();
};

TEST_F(IntegrationGuide, AdvertsEndInTheGamesCallbacks) {
  plugin->SetLoaded(engine::AdType::Interstitial | engine::AdType::RewardedVideo, true);
  int nextLevel = 0;
  docs_examples::ShowAdvertAtLevelEnd([&] { ++nextLevel; });
  // Being shown does not count as the end of the advert: nextLevel stays 0 here, even after a
  // frame, and becomes 1 as soon as the close event is raised.
  plugin->onInterstitialShown.Raise();
  Frames(1);
  EXPECT_EQ(nextLevel, 0);
  plugin->onInterstitialClosed.Raise();
  EXPECT_EQ(nextLevel, 1);
  docs_examples::ShowAdvertAtLevelEnd([&] { ++nextLevel; });  // too soon after the last: refused at once
  EXPECT_EQ(nextLevel, 2);

  int revived = 0, notReady = 0;
  docs_examples::OfferExtraLife([&] { ++revived; }, [&] { ++notReady; });
  plugin->onRewardedVideoShown.Raise();
  Frames(1);
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);  // the advert holds the game
  // The network's order is kept: shown, finished with the reward, then closed with true. The
  // reward is checked a frame after the close.
  plugin->onRewardedVideoFinished.Raise(1.0, "reward");
  plugin->onRewardedVideoClosed.Raise(true);
  Frames(1);
  EXPECT_EQ(revived, 1);
  EXPECT_EQ(notReady, 0);
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(IntegrationGuide, TheGamesPauseWishOutlivesAnAdvert) {
  plugin->SetLoaded(engine::AdType::Interstitial, true);
  docs_examples::ShowAdvertAtLevelEnd({});
  plugin->onInterstitialShown.Raise();
  Frames(1);
  docs_examples::OpenPauseMenu();  // asked while the advert holds the game
  docs_examples::SetGameVolume(0.4f);
  docs_examples::SetMusicVolume(0.5f);
  // The music volume of 0.5 has been requested, yet the group still reads 1 while the advert is
  // up. The request takes effect once the advert has closed, as checked below.
  EXPECT_EQ(engine::AudioListener::groupVolume(engine::AudioGroup::Ambience), 1.0f);
  plugin->onInterstitialClosed.Raise();
  Frames(1);
  // The advert is gone but the menu opened during it still wants the game paused, so time stays at
  // 0 until ClosePauseMenu.
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.4f);
  EXPECT_FLOAT_EQ(engine::AudioListener::groupVolume(engine::AudioGroup::Ambience), 0.5f);
  docs_examples::ClosePauseMenu();
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(IntegrationGuide, ACountdownFreezesAndUnfreezesInOrder) {
  plugin->SetLoaded(engine::AdType::Interstitial, true);
  std::vector<std::string> calls;
  docs_examples::ShowAdvertAfterCountdown([&] { calls.push_back("close"); },
                                          [&] { calls.push_back("freeze"); },
                                          [&] { calls.push_back("unfreeze"); });
  // Runs long enough for the countdown to finish before the network's events are raised.
  Seconds(5.1);
  plugin->onInterstitialShown.Raise();
  plugin->onInterstitialClosed.Raise();
  Frames(2);
  // The countdown's close first; its after-pause once the close is over.
  EXPECT_EQ(calls, (std::vector<std::string>{"freeze", "close", "unfreeze"}));
}

TEST_F(IntegrationGuide, SavedDataLanguageAndBannerKeepWhatTheGameSet) {
  docs_examples::SaveProgress(4, 0.25f);
  EXPECT_EQ(docs_examples::LoadLevel(), 4);
  EXPECT_FLOAT_EQ(docs_examples::LoadMusicVolume(), 0.25f);

  docs_examples::ChooseLanguage(zorva::LanguageType::German);
  EXPECT_EQ(docs_examples::CurrentLanguage(), zorva::LanguageType::German);

  plugin->SetLoaded(engine::AdType::RewardedVideo | engine::AdType::Banner, true);
  int notReady = 0;
  docs_examples::OfferCoins([&] { ++notReady; });
  // Calling back() on an empty vector is undefined, so the test stops here if nothing was shown.
  ASSERT_FALSE(plugin->showCalls.empty());
  EXPECT_EQ(plugin->showCalls.back(), engine::ShowStyle::RewardedVideo);
  EXPECT_EQ(notReady, 0);
  plugin->onRewardedVideoShown.Raise();
  plugin->onRewardedVideoClosed.Raise(false);  // skipped: nothing is paid
  Frames(1);

  docs_examples::ShowBanner(true);
  ASSERT_FALSE(plugin->showCalls.empty());
  // The earlier rewarded video is still in showCalls, so it is the last entry, not the list being
  // non-empty, that shows the banner was requested.
  EXPECT_EQ(plugin->showCalls.back(), engine::ShowStyle::BannerBottom);
  plugin->onBannerShown.Raise();
  docs_examples::ShowBanner(false);
  ASSERT_FALSE(plugin->hideCalls.empty());
  EXPECT_EQ(plugin->hideCalls.back(), engine::AdType::Banner);
}

// The provider guide: a mapping that names "ZorvaGames" gets the logging decoy.
class ProviderGuide : public testing_support::GameTest {
 protected:
  // The SDK is left unstarted because each test passes its own mapping to ZorvaSDK::Initialize.
  // The added root holds the example's assets, which the first test loads by path.
  ProviderGuide() : GameTest(DefaultOptions(), /*startSdk=*/false) {
    engine_.assets().AddRoot(kSource / "docs/examples/provider/Resources");
  }
};

TEST_F(ProviderGuide, TheMappingChoosesTheRegisteredProvider) {
  auto mapping = engine::Assets::Load<zorva::PlatformMapping>("ZorvaSDK/Platforms/Web_Portal");
  ASSERT_NE(mapping, nullptr);
  auto settings = engine::Assets::Load<zorva::BootstrapSettings>("ZorvaSDK/BootstrapSettings");
  auto runtime = engine::Assets::Load<zorva::RuntimeSettings>("ZorvaSDK/RuntimeSettings");
  ASSERT_TRUE(settings && runtime);
  ZorvaSDK::Initialize(std::make_shared<zorva::BootstrapFactory>(mapping, settings->RuntimeAssets, runtime),
                       mapping);
  EXPECT_TRUE(log_.Contains(LogLevel::Info, "ZorvaSDK: Ads by ZorvaGames."));
  // The log line shows the name that was announced; the cast shows that the object behind the
  // interface really is the example's class.
  EXPECT_NE(std::dynamic_pointer_cast<docs_examples::LoggingDecoyAds>(ZorvaSDK::Ads()), nullptr);

  int revived = 0, closed = 0;
  // No frame is run between the call and the checks, so this provider must pay the reward and
  // report the close before InvokeRewarded returns.
  ZorvaSDK::Ads()->InvokeRewarded([&] { ++revived; }, {}, [&] { ++closed; }, "extra-life");
  EXPECT_EQ(revived, 1);
  EXPECT_EQ(closed, 1);
  EXPECT_TRUE(ZorvaSDK::Ads()->GetLastRewardedClose("extra-life").has_value());
  EXPECT_TRUE(log_.Contains(LogLevel::Info,
                            "LoggingDecoyAds: InvokeRewarded action(extra-life) called: rewarded at once."));
  int notReady = 0;
  ZorvaSDK::Ads()->InvokeRewarded("no-such-reward", [&] { ++notReady; }, {});
  EXPECT_EQ(notReady, 1);
}

TEST_F(ProviderGuide, AMakerThatMakesNothingStopsStartUp) {
  zorva::ProviderRegistry::RegisterPrefs(zorva::PrefsProvider::CrazyGames,
                                         [](zorva::IDependencyContainer&) { return nullptr; });
  auto mapping = std::make_shared<zorva::PlatformMapping>();
  mapping->prefsProvider = zorva::PrefsProvider::CrazyGames;
  auto settings = engine::Assets::Load<zorva::BootstrapSettings>("ZorvaSDK/BootstrapSettings");
  auto runtime = engine::Assets::Load<zorva::RuntimeSettings>("ZorvaSDK/RuntimeSettings");
  EXPECT_THROW(
      ZorvaSDK::Initialize(
          std::make_shared<zorva::BootstrapFactory>(mapping, settings->RuntimeAssets, runtime), mapping),
      zorva::InvalidOperationException);
  EXPECT_FALSE(ZorvaSDK::IsInitialized());
  // The registry is shared by the whole process, so the maker that returns null has to be taken
  // out again or it would remain for later tests. EXPECT_THROW does not leave the test on failure,
  // so this line is still reached.
  zorva::ProviderRegistry::UnregisterPrefs(zorva::PrefsProvider::CrazyGames);
}

// The scenes guide: the lantern scene loads and plays as the guide says.
// [headless-test]
class ScenesGuide : public testing_support::GameTest {};

TEST_F(ScenesGuide, TheLanternFlickersBurnsOutAndIsRelit) {
  LoadScene(ReadFile(kSource / "docs/examples/scenes/Lantern.json"), "Lantern");
  auto& lantern = Get<docs_examples::Lantern>("Lantern");
  auto& flame = Get<engine::Light>("Flame");
  auto& moon = Get<engine::Light>("Moon");
  EXPECT_TRUE(flame.enabled());
  EXPECT_FALSE(moon.enabled());
  Seconds(0.3);
  EXPECT_FALSE(flame.enabled());  // the first flicker
  Seconds(0.6);
  // The flame is dark at 0.3 seconds and again at 0.9, so its state alone cannot tell a flicker
  // from burning out. The moon, off at the start and on now, makes the difference.
  EXPECT_FALSE(flame.enabled());  // burned out after three
  EXPECT_TRUE(moon.enabled());    // the scene event's call
  lantern.Relight();
  EXPECT_TRUE(flame.enabled());
  EXPECT_EQ(lantern.fliesDrawn, 1);
  EXPECT_NE(world().Find("Moth"), nullptr);
}
// [headless-test]

// The guide's clip made by code is registered by name and is what the
// flame's source plays, looping, from the start.
TEST_F(ScenesGuide, TheLanternsFlameCracklesWithTheRegisteredClip) {
  LoadScene(ReadFile(kSource / "docs/examples/scenes/Lantern.json"), "Lantern");
  auto& crackle = Get<engine::AudioSource>("Flame");
  Seconds(0.1);
  ASSERT_NE(crackle.clip(), nullptr);
  // The source must hold the very clip the registry hands out for this name, not an equal copy.
  // The comparison with Make further down checks that building it again gives the same samples.
  EXPECT_EQ(crackle.clip(), engine::SynthClips::Get("lantern-crackle"));
  EXPECT_EQ(crackle.clip()->sampleRate(), 44100);
  EXPECT_NEAR(crackle.clip()->length(), 2.0, 1e-3);
  EXPECT_EQ(crackle.clip()->samples(), engine::SynthClips::Make("lantern-crackle")->samples());
  EXPECT_TRUE(crackle.isPlaying());
  // Together with the first 0.1 seconds this makes 2.6, which is past the clip's 2 seconds, so a
  // source that did not loop would have stopped.
  Seconds(2.5);
  EXPECT_TRUE(crackle.isPlaying()) << "it loops";
}

TEST_F(ScenesGuide, ATypoInTheLanternsDataNamesTheField) {
  std::string text = ReadFile(kSource / "docs/examples/scenes/Lantern.json");
  // The 10 is the length of the field name with both quotes. If the scene no longer had that
  // field, find would give npos and replace would throw, failing the test rather than loading an
  // unchanged scene.
  text.replace(text.find("\"flickers\""), 10, "\"flikers\"");
  try {
    LoadScene(text, "Lantern");
    FAIL() << "loaded";
  } catch (const engine::LoadError& e) {
    EXPECT_NE(std::string(e.what()).find("flikers"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("Lantern"), std::string::npos) << e.what();
  }
}

// The testing guide's script plays through the level and ends cleanly.
// The moss of the guide is found by its name and is what it says: green over
// earth, and no seam where it repeats.
TEST(ScenesGuideTexture, TheMossIsMadeByNameAndRepeatsWithoutASeam) {
  const engine::CodeTexture* moss = engine::CodeTextures::Find("moss");
  ASSERT_NE(moss, nullptr);
  EXPECT_TRUE(moss->tiles);
  EXPECT_EQ(moss->mapping, engine::TextureMapping::Planar);
  const engine::TextureImage image = engine::CodeTextures::Make("moss", {64});
  ASSERT_EQ(image.width, 64);
  double red = 0, green = 0, blue = 0, seam = 0, step = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      // Four bytes a pixel, row after row. The neighbour's column wraps, so x = 63 is compared
      // with column 0 of the same row, and that difference goes into seam while the other 63 of
      // the row go into step.
      const unsigned char* p = &image.rgba[(static_cast<std::size_t>(y) * 64 + x) * 4];
      red += p[0], green += p[1], blue += p[2];
      const unsigned char* next = &image.rgba[(static_cast<std::size_t>(y) * 64 + (x + 1) % 64) * 4];
      (x == 63 ? seam : step) += std::abs(p[1] - next[1]);
    }
  EXPECT_GT(green, red);
  EXPECT_GT(red, blue);
  // Each sum is divided by its number of pairs, 64 across the seam and 63 * 64 inside. The seam
  // may be up to twice the usual step plus 1: with an average step of 3 it must stay below 7.
  EXPECT_LT(seam / 64, step / (63 * 64) * 2 + 1) << "the last column runs on into the first";
}

// [program-test]
class TestingGuide : public testing_support::Program {};

TEST_F(TestingGuide, TheFirstStepsScriptPlaysTheLevel) {
  testing_support::Child child(dir_,
                               Headless({"--scene", "Game", "--seed", "7", "--script",
                                         (kSource / "docs/examples/scripts/first-steps.script").string()}));
  ASSERT_EQ(child.Wait(), 0) << child.err();
  // The local string is already in scope in its own initializer and hides the fixture's log(),
  // hence the this->. The file is read after Wait, when the program has ended.
  const std::string log = ReadFile(this->log());
  EXPECT_EQ(log.find("error\t"), std::string::npos) << log;
}
// [program-test]

// The level's JSON is what its generator writes.
TEST(ScenesGuideLevel, GameJsonIsUpToDateWithItsGenerator) {
  const std::string command =
      "python3 " + (kSource / "tools/scenes/make_game_scene.py").string() + " --check > /dev/null";
  // Only standard output is thrown away, so what the script writes to standard error still
  // appears. A shell that cannot find python3 also returns a non-zero status, which fails the
  // test.
  EXPECT_EQ(std::system(command.c_str()), 0) << "run python3 tools/scenes/make_game_scene.py";
}

}  // namespace
