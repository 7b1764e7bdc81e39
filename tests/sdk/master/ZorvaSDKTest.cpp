/*
 * Checks the SDK's start-up from end to end: reading the settings assets, choosing a provider for
 * each module, building the modules in order and publishing them through the static ZorvaSDK
 * facade. Bootstrap::Initialize takes the shipped route, while other tests build a
 * BootstrapFactory from their own mapping and pass it to ZorvaSDK::Initialize. Most results are
 * read back from the captured log, where the factory explains its choices before the facade lists
 * its modules. The facade is global state, so it has to be shut down between tests.
 */
#include "zorva/master/ZorvaSDK.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "common/EngineFixture.hpp"
#include "engine/Assets.hpp"
#include "engine/Engine.hpp"
#include "engine/Reflection.hpp"
#include "engine/Time.hpp"
#include "zorva/ads/DecoyAds.hpp"
#include "zorva/factory/ProviderRegistry.hpp"
#include "zorva/settings/BootstrapSettings.hpp"

namespace zorva {

// A project's own pause template: counts its transitions.
class CountingPauseTemplate final : public BasePauseTemplate {
 public:
  // Public so that a test can load the same asset by path and read how often the SDK paused and
  // resumed it.
  int pauses = 0, resumes = 0;

 protected:
  void Pause() override { ++pauses; }
  void Resume() override { ++resumes; }
};
// Registration lets a JSON asset name this class in its "class" field, and the Inherits entry lets
// the asset count as a BasePauseTemplate.
ENGINE_REGISTER_ASSET(CountingPauseTemplate) { type.Inherits<BasePauseTemplate>(); }

}  // namespace zorva

namespace {

using engine::LogLevel;
using testing_support::TempDir;
using zorva::ZorvaSDK;

// The text of what `call` throws, or "" when it does not throw.
template <class F>
std::string Thrown(F&& call) {
  // Catches what derives from std::exception; anything else passes through and fails the test. An
  // exception with an empty text would look the same as no exception.
  try {
    call();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

class ZorvaSDKTest : public testing_support::EngineTest {
 protected:
  explicit ZorvaSDKTest(engine::EngineOptions options = DefaultOptions()) : EngineTest(std::move(options)) {
    // The language line names the machine's language otherwise.
    engine_.application().systemLanguage = engine::SystemLanguage::English;
  }
  // Runs before the base fixture's destructor, so the SDK's modules go while engine_ still exists.
  // It also runs for tests in which the start failed or never happened.
  ~ZorvaSDKTest() override { ZorvaSDK::Shutdown(); }

  std::vector<std::string> SdkLines() const {
    std::vector<std::string> out;
    // Keeps the lines that begin with "ZorvaSDK: " and cuts off those 10 characters, so "ZorvaSDK:
    // Audio by Engine." becomes "Audio by Engine."
    for (const auto& line : log_.lines)
      if (line.text.rfind("ZorvaSDK: ", 0) == 0) out.push_back(line.text.substr(10));
    return out;
  }
};

TEST_F(ZorvaSDKTest, StartUpLogsEachChoiceInOrderAndEndsWithTheBroadcast) {
  zorva::Bootstrap::Initialize();
  ASSERT_TRUE(ZorvaSDK::IsInitialized());
  // The whole list is compared, order included, so adding, dropping or moving a start-up step
  // means changing it here. The provider chosen and the value reported can differ: the mapping
  // asks for Android_GooglePlay, but the decoy platform that stands in reports Unknown.
  EXPECT_EQ(SdkLines(), (std::vector<std::string>{
                            "Logger by Engine.",
                            "Version is 3.17.13.",
                            "Audio by Engine.",
                            "TimeScale by Engine.",
                            "DateTime by Engine.",
                            "PauseEvents by Engine.",
                            "GameReady by None.",
                            "EventsReporter by None.",
                            "GameplayReporter by None.",
                            "DeviceInfo by Engine.",
                            "DeviceCursor by Engine.",
                            "DeviceBrowser by Engine.",
                            "Device is Computer_Linux.",
                            "Device mobile is False.",
                            "Prefs by Engine.",
                            "Flags by None.",
                            "Platform by Android_GooglePlay.",
                            "Platform is Unknown.",
                            "Language by Engine.",
                            "Language is English.",
                            "Player by None.",
                            "Socials by None.",
                            "Ads by Appodeal.",
                            "Addressables by Engine.",
                            "Broadcasting constructor success.",
                        }));
  // The default templates are the normal setup: information, not warnings.
  EXPECT_TRUE(log_.Contains(LogLevel::Info, "BootstrapFactory: Custom pause template not found."));
  EXPECT_TRUE(log_.Contains(LogLevel::Info, "BootstrapFactory: Custom rewards template not found."));
  EXPECT_TRUE(log_.Texts(LogLevel::Warning).empty());
  EXPECT_TRUE(log_.Texts(LogLevel::Error).empty());
}

TEST_F(ZorvaSDKTest, ModulesAreTheSameObjectOnEveryAccessAndOnlyAfterStartUp) {
  // Asked before Initialize on purpose: access without a start must throw and not return null.
  EXPECT_EQ(Thrown([] { ZorvaSDK::Prefs(); }), "ZorvaSDK must be initialized before use.");
  zorva::Bootstrap::Initialize();
  EXPECT_EQ(ZorvaSDK::Prefs(), ZorvaSDK::Prefs());
  EXPECT_EQ(ZorvaSDK::Time(), ZorvaSDK::Time());
  EXPECT_NE(ZorvaSDK::Audio(), nullptr);
  // The pause template is used inside the SDK but is not offered as a module, so asking for it
  // fails even after a good start.
  EXPECT_EQ(Thrown([] { ZorvaSDK::ResolveModule<zorva::IPauseTemplate>(); }),
            "No registration for type zorva::IPauseTemplate found.");
}

TEST_F(ZorvaSDKTest, ASecondStartFailsAndKeepsTheFirst) {
  zorva::Bootstrap::Initialize();
  // Held so that the check after the refused start can tell whether the first instance's modules
  // were replaced.
  auto prefs = ZorvaSDK::Prefs();
  auto mapping = std::make_shared<zorva::PlatformMapping>();
  auto factory = std::make_shared<zorva::BootstrapFactory>(mapping, std::make_shared<zorva::RuntimeAssets>(),
                                                           std::make_shared<zorva::RuntimeSettings>());
  EXPECT_EQ(Thrown([&] { ZorvaSDK::Initialize(factory, mapping); }), "ZorvaSDK instance already exists!");
  EXPECT_EQ(ZorvaSDK::Prefs(), prefs);
  // An instance still exists here, yet the message is about the null factory, so the arguments
  // have to be checked before the existing instance.
  EXPECT_EQ(Thrown([&] { ZorvaSDK::Initialize(nullptr, mapping); }),
            "Value cannot be null. (Parameter 'bootstrapFactory')");
}

TEST_F(ZorvaSDKTest, TheBuildSettingsChooseTheAndroidAdsProviderByName) {
  zorva::Bootstrap::Initialize();
  // Loaded after the start on purpose: the override shows up on the object that Load returns,
  // although the file itself says None.
  auto mapping = engine::Assets::Load<zorva::PlatformMapping>("ZorvaSDK/Platforms/Android_Generic");
  // The shipped mapping says None; the build settings say Appodeal (2 there, 8 here).
  EXPECT_EQ(mapping->AdsProvider(), zorva::AdsProvider::Appodeal);
  EXPECT_EQ(mapping->EventsReporterProvider(), zorva::EventsReporterProvider::None);
}

TEST_F(ZorvaSDKTest, ACustomPauseTemplateInTheResourcesIsChosen) {
  TempDir resources;
  std::filesystem::create_directories(resources.path / "ZorvaSDK" / "Custom");
  // B is written before A, so A cannot win merely by having been created first.
  std::ofstream(resources.path / "ZorvaSDK" / "Custom" / "B.json") << R"({"class": "CountingPauseTemplate"})";
  std::ofstream(resources.path / "ZorvaSDK" / "Custom" / "A.json") << R"({"class": "CountingPauseTemplate"})";
  // The folder has to be added before the start, because the template is picked during start-up.
  engine_.assets().AddRoot(resources.path);
  zorva::Bootstrap::Initialize();
  EXPECT_TRUE(log_.Contains(LogLevel::Info, "BootstrapFactory: Custom pause template load success."));
  EXPECT_FALSE(log_.Contains(LogLevel::Warning, "Custom pause template not found."));

  Frames(1);
  // Losing the focus should give one pause, and getting it back one resume.
  engine_.SetFocus(false);
  engine_.SetFocus(true);
  auto first = engine::Assets::Load<zorva::CountingPauseTemplate>("ZorvaSDK/Custom/A");
  auto second = engine::Assets::Load<zorva::CountingPauseTemplate>("ZorvaSDK/Custom/B");
  EXPECT_EQ(first->pauses, 1);  // the first in path order runs the pauses
  EXPECT_EQ(first->resumes, 1);
  EXPECT_EQ(second->pauses, 0);
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);  // the default template never ran
}

TEST_F(ZorvaSDKTest, SavedDataSurvivesARestartOfTheProgram) {
  TempDir data;
  auto options = DefaultOptions();
  options.dataDir = data.path;
  {
    // The inner engine must be gone before the second one opens the same data folder; its end also
    // ends the SDK, which lets Bootstrap::Initialize run again below.
    engine::Engine first(options);
    zorva::Bootstrap::Initialize();
    ZorvaSDK::Prefs()->SetInt("best", 7, true);
    // A name outside ASCII checks that the text survives saving and loading unchanged.
    ZorvaSDK::Prefs()->SetString("name", "Ада", true);
  }
  EXPECT_FALSE(ZorvaSDK::IsInitialized());  // ended with its engine
  engine::Engine second(options);
  zorva::Bootstrap::Initialize();
  // The defaults, 0 and an empty string, differ from what was saved, so lost data cannot pass as
  // success.
  EXPECT_EQ(ZorvaSDK::Prefs()->GetInt("best", 0), 7);
  EXPECT_EQ(ZorvaSDK::Prefs()->GetString("name", ""), "Ада");
}

TEST_F(ZorvaSDKTest, AFailedConstructionLeavesNoFacade) {
  auto mapping = std::make_shared<zorva::PlatformMapping>();
  mapping->loggerProvider = zorva::LoggerProvider::Engine;
  // Runtime assets without a default pause template: the template step throws.
  auto factory = std::make_shared<zorva::BootstrapFactory>(mapping, std::make_shared<zorva::RuntimeAssets>(),
                                                           std::make_shared<zorva::RuntimeSettings>());
  // Any message will do; what counts is that Initialize throws and leaves no half-built instance
  // behind.
  EXPECT_NE(Thrown([&] { ZorvaSDK::Initialize(factory, mapping); }), "");
  EXPECT_FALSE(ZorvaSDK::IsInitialized());
  EXPECT_EQ(Thrown([] { ZorvaSDK::Time(); }), "ZorvaSDK must be initialized before use.");
}

TEST_F(ZorvaSDKTest, WithTheDecoyLoggerNothingIsPrinted) {
  auto mapping = engine::Assets::Load<zorva::PlatformMapping>("ZorvaSDK/Platforms/Web_Generic");
  // Works on a copy, so that switching the logger off does not change the loaded mapping asset.
  auto copy = std::make_shared<zorva::PlatformMapping>(*mapping);
  copy->loggerProvider = zorva::LoggerProvider::None;
  auto settings = engine::Assets::Load<zorva::BootstrapSettings>("ZorvaSDK/BootstrapSettings");
  // The shipped runtime assets are passed in because they hold the default pause template, without
  // which the construction throws.
  auto factory = std::make_shared<zorva::BootstrapFactory>(copy, settings->RuntimeAssets,
                                                           std::make_shared<zorva::RuntimeSettings>());
  ZorvaSDK::Initialize(factory, copy);
  EXPECT_TRUE(ZorvaSDK::IsInitialized());
  // A module is also used after the start, so the silence covers more than the start-up lines.
  ZorvaSDK::Time()->SetScale(0.5f);
  EXPECT_TRUE(log_.lines.empty());
}

// The factory's first lines say, for each mapping property, its value, where
// it came from and the class it gets.
class ProviderChoicesTest : public ZorvaSDKTest {
 protected:
  // The same filter as SdkLines for the factory's prefix, "BootstrapFactory: ", which is 18
  // characters long.
  std::vector<std::string> FactoryLines() const {
    std::vector<std::string> out;
    for (const auto& line : log_.lines)
      if (line.text.rfind("BootstrapFactory: ", 0) == 0) out.push_back(line.text.substr(18));
    return out;
  }
  // Compares the whole line without its prefix, so a test has to spell out the full sentence,
  // final period included.
  bool Says(const std::string& line) const {
    const auto lines = FactoryLines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  // Starts the SDK on a mapping read from `json`, a file of its own.
  void StartWith(const std::string& json) {
    std::filesystem::create_directories(resources.path / "Test");
    std::ofstream(resources.path / "Test" / "Mapping.json") << json;
    // Assets are named relative to a root and without ".json", so Test/Mapping.json is loaded as
    // "Test/Mapping".
    engine_.assets().AddRoot(resources.path);
    auto mapping = engine::Assets::Load<zorva::PlatformMapping>("Test/Mapping");
    // A failed assert leaves StartWith but not the calling test, which goes on with the SDK not
    // started.
    ASSERT_NE(mapping, nullptr);
    auto settings = engine::Assets::Load<zorva::BootstrapSettings>("ZorvaSDK/BootstrapSettings");
    ZorvaSDK::Initialize(std::make_shared<zorva::BootstrapFactory>(
                             mapping, settings->RuntimeAssets, std::make_shared<zorva::RuntimeSettings>()),
                         mapping);
  }
  // Destroyed before the base destructor calls Shutdown, so shutting down must not depend on the
  // mapping file still being there.
  TempDir resources;
};

TEST_F(ProviderChoicesTest, TheShippedStartSaysTheBuildSettingsOverrideTheDesktopsAndroidMapping) {
  zorva::Bootstrap::Initialize();
  const auto lines = FactoryLines();
  // Guards the indexing below: a shorter log fails the test here instead of reading past the end.
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(
      lines[0],
      "Providers from the platform mapping \"ZorvaSDK/Platforms/Android_Generic\" for Android_Generic.");
  EXPECT_EQ(lines[1], "LoggerProvider Engine, set by the mapping: EngineLogger.");
  EXPECT_TRUE(
      Says("AdsProvider Appodeal, from the build settings' AndroidAdsProvider over the mapping's None: "
           "AppodealAds."));
  EXPECT_TRUE(
      Says("EventsReporterProvider None, from the build settings' AndroidEventsReporterProvider over "
           "the mapping's None: DecoyEventsReporter, the one events-reporter provider in this build."));
  EXPECT_TRUE(
      Says("PlatformProvider Android_GooglePlay, set by the mapping: DecoyPlatform, the one platform "
           "provider in this build."));
  // One line for the mapping, then one per property the factory reads, all
  // before the facade's own lines, which stay as they were.
  ASSERT_GE(log_.lines.size(), 23u);
  // Index 0 is the mapping's line and indexes 1 to 20 are the properties, OverlayMode being the
  // last. A newly read property shifts this index, the two below it and the 23 above.
  EXPECT_EQ(log_.lines[20].text.rfind("BootstrapFactory: OverlayMode Minimal", 0), 0u) << log_.lines[20].text;
  EXPECT_EQ(log_.lines[21].text, "ZorvaSDK: Logger by Engine.");
  EXPECT_EQ(log_.lines[22].text, "ZorvaSDK: Version is 3.17.13.");
}

TEST_F(ProviderChoicesTest, AStartedAgainMappingStillNamesItsOwnValue) {
  zorva::Bootstrap::Initialize();
  // The first start left Appodeal on the loaded mapping. The second must still report the
  // mapping's own None, and not take the overridden value for the original.
  ZorvaSDK::Shutdown();
  // Cleared so that the expected line can come only from the second start.
  log_.lines.clear();
  zorva::Bootstrap::Initialize();
  EXPECT_TRUE(
      Says("AdsProvider Appodeal, from the build settings' AndroidAdsProvider over the mapping's None: "
           "AppodealAds."));
}

TEST_F(ProviderChoicesTest, ALeftOutFieldIsTheDefaultAndAnUnbuiltProviderSaysSo) {
  StartWith(R"({"class": "PlatformMapping", "PlatformType": "Web_Generic", "AdsProvider": "AdMob",
                "LoggerProvider": "Engine", "PrefsProvider": "VKontakte"})");
  EXPECT_TRUE(Says("Providers from the platform mapping \"Test/Mapping\" for Web_Generic."));
  EXPECT_TRUE(
      Says("AdsProvider AdMob, set by the mapping: DecoyAds, as this build has no ads provider for AdMob."));
  EXPECT_TRUE(Says("PauseEventsProvider None, the default (the mapping leaves it out): DecoyPauseEvents."));
  EXPECT_TRUE(
      Says("PrefsProvider VKontakte, set by the mapping: EnginePrefs, as this build has no prefs "
           "provider for VKontakte."));
  EXPECT_TRUE(
      Says("FlagsProvider None, the default (the mapping leaves it out): DecoyFlags, the one flags "
           "provider in this build."));
}

TEST_F(ProviderChoicesTest, ARegisteredProviderTheMappingDoesNotChooseIsNamed) {
  // The registry is reached through static calls and outlives the fixture, so the entry is taken
  // out again straight after the start, before it can change the lines other tests expect.
  zorva::ProviderRegistry::RegisterAds(
      zorva::AdsProvider::ZorvaGames,
      [](zorva::IDependencyContainer& wiring) -> std::shared_ptr<zorva::IAds> {
        return std::make_shared<zorva::DecoyAds>(wiring.Resolve<zorva::IEventAggregator>());
      });
  // Names no AdsProvider, so the registered one stays unused and the log line has to point that
  // out.
  StartWith(R"({"class": "PlatformMapping", "LoggerProvider": "Engine"})");
  zorva::ProviderRegistry::UnregisterAds(zorva::AdsProvider::ZorvaGames);
  EXPECT_TRUE(
      Says("AdsProvider None, the default (the mapping leaves it out): DecoyAds; ads providers are "
           "registered for ZorvaGames, which the mapping does not choose."));
}

TEST_F(ProviderChoicesTest, TheChosenRegisteredProviderIsSaidToBeIt) {
  zorva::ProviderRegistry::RegisterAds(
      zorva::AdsProvider::ZorvaGames,
      [](zorva::IDependencyContainer& wiring) -> std::shared_ptr<zorva::IAds> {
        // Resolving the event aggregator here means it must already be in the container when the
        // ads module is built.
        return std::make_shared<zorva::DecoyAds>(wiring.Resolve<zorva::IEventAggregator>());
      });
  // Differs from the test above in the AdsProvider field alone; naming ZorvaGames there is what
  // brings the registered provider into use.
  StartWith(R"({"class": "PlatformMapping", "LoggerProvider": "Engine", "AdsProvider": "ZorvaGames"})");
  zorva::ProviderRegistry::UnregisterAds(zorva::AdsProvider::ZorvaGames);
  EXPECT_TRUE(Says("AdsProvider ZorvaGames, set by the mapping: the provider registered for it."));
}

// Calls the factory's steps one by one without the facade. Each step takes what it needs from the
// container, so a step called too early throws with the name of the missing type. The order that
// works is aggregator, then logger; and dispatcher, then pause events.
TEST(BootstrapFactory, OperationsNeedWhatEarlierStepsRegistered) {
  testing_support::LogCapture log;
  engine::Engine engine;
  auto mapping = std::make_shared<zorva::PlatformMapping>();
  mapping->loggerProvider = zorva::LoggerProvider::Engine;
  mapping->pauseEventsProvider = zorva::PauseEventsProvider::Engine;
  zorva::BootstrapFactory factory(mapping, std::make_shared<zorva::RuntimeAssets>(),
                                  std::make_shared<zorva::RuntimeSettings>());
  // Each call must build a new container, not hand out a shared one.
  EXPECT_NE(factory.CreateDependencyContainer(), factory.CreateDependencyContainer());
  EXPECT_EQ(Thrown([&] { factory.CreateLogger(); }),
            "No registration for type zorva::IEventAggregator found.");
  factory.CreateEventAggregator();
  // The aggregator alone is not enough for pause events; they need the dispatcher as well.
  EXPECT_EQ(Thrown([&] { factory.CreatePauseEvents(); }),
            "No registration for type zorva::IEventDispatcher found.");
  // The cast gives null for any other class, the decoy included, so this also shows that the
  // mapping's choice was followed.
  EXPECT_NE(dynamic_cast<zorva::EngineLogger*>(factory.CreateLogger().get()), nullptr);
  factory.CreateEventDispatcher();
  EXPECT_NE(dynamic_cast<zorva::EnginePauseEvents*>(factory.CreatePauseEvents().get()), nullptr);
  // One step registers two things: the time scale state and the date and time state.
  factory.CreateTime();
  EXPECT_NE(factory.dependencyContainer().Resolve<zorva::ITimeScaleState>(), nullptr);
  EXPECT_NE(factory.dependencyContainer().Resolve<zorva::IDateTimeState>(), nullptr);
}

// Start-up with broken or missing settings: one error line naming the asset
// and the field, and no facade.
class BrokenSettingsTest : public ::testing::Test {
 protected:
  // Takes an asset path without its extension and writes the file under Resources. Opening the
  // stream empties an existing file, so a later call replaces the earlier text.
  void Write(const std::string& path, const std::string& text) {
    const auto file = assets.path / "Resources" / (path + ".json");
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
  }
  // Writes a full set of settings, so that each test has to spoil just one piece. RuntimeAssets is
  // linked by asset path, while the platform mapping and the pause template sit inline.
  void WriteValid() {
    Write("ZorvaSDK/BootstrapSettings",
          R"({"class": "BootstrapSettings", "RuntimeAssets": {"asset": "ZorvaSDK/RuntimeAssets"}})");
    Write("ZorvaSDK/RuntimeAssets",
          R"({"class": "RuntimeAssets", "platformProfiles": [{"class": "PlatformMapping"}],
                                       "DefaultPauseTemplate": {"class": "DefaultPauseTemplate"}})");
    Write("ZorvaSDK/RuntimeSettings", R"({"class": "RuntimeSettings"})");
  }
  // Starts on the written files with an engine of its own and returns the single error line. With
  // none or several it returns a count such as "(0 error lines)", which matches no expected text
  // and shows in the failure message.
  std::string StartAndReport() {
    engine::EngineOptions options;
    options.assetsDir = assets.path;
    engine::Engine engine(options);
    zorva::Bootstrap::Initialize();
    EXPECT_FALSE(ZorvaSDK::IsInitialized());
    // Comes before the local engine is destroyed, and leaves a clean state for the next case even
    // if the start succeeded against expectation.
    ZorvaSDK::Shutdown();
    auto errors = log.Texts(LogLevel::Error);
    return errors.size() == 1 ? errors.front() : "(" + std::to_string(errors.size()) + " error lines)";
  }
  TempDir assets;
  // A member, so it outlives the engine made inside StartAndReport, and its lines pile up until a
  // test clears them.
  testing_support::LogCapture log;
};

TEST_F(BrokenSettingsTest, EachMissingPieceIsNamed) {
  struct Case {
    const char* path;
    const char* text;  // null: remove the file
    const char* expected;
  } cases[] = {
      {"ZorvaSDK/BootstrapSettings", nullptr,
       "No BootstrapSettings asset at \"ZorvaSDK/BootstrapSettings\"."},
      {"ZorvaSDK/RuntimeSettings", nullptr, "No RuntimeSettings asset at \"ZorvaSDK/RuntimeSettings\"."},
      {"ZorvaSDK/BootstrapSettings", R"({"class": "BootstrapSettings"})",
       "\"ZorvaSDK/BootstrapSettings\", field \"RuntimeAssets\": not set."},
      {"ZorvaSDK/RuntimeAssets",
       R"({"class": "RuntimeAssets", "DefaultPauseTemplate": {"class": "DefaultPauseTemplate"}})",
       "\"ZorvaSDK/RuntimeAssets\", field \"platformProfiles\": no platform mappings."},
      {"ZorvaSDK/RuntimeAssets",
       R"({"class": "RuntimeAssets", "platformProfiles": [{"class": "PlatformMapping"}]})",
       "\"ZorvaSDK/RuntimeAssets\", field \"DefaultPauseTemplate\": not set."},
  };
  for (const Case& c : cases) {
    // Both resets are needed in each round: old errors would break the count of one, and the
    // previous case may have removed or overwritten a file.
    log.lines.clear();
    WriteValid();
    if (c.text)
      Write(c.path, c.text);
    else
      std::filesystem::remove(assets.path / "Resources" / (std::string(c.path) + ".json"));
    // The table holds just the middle part; the fixed start names the bootstrap and the fixed end
    // says that the SDK did not start.
    EXPECT_EQ(StartAndReport(), std::string("Bootstrap: ") + c.expected + " ZorvaSDK is not initialized.");
  }
}

TEST_F(BrokenSettingsTest, AMalformedFileStopsWithTheFileAndField) {
  WriteValid();
  // The field is a boolean and gets a string, so the file parses as JSON but does not fit the
  // class.
  Write("ZorvaSDK/RuntimeSettings", R"({"class": "RuntimeSettings", "EditorLogger": "yes"})");
  engine::EngineOptions options;
  options.assetsDir = assets.path;
  engine::Engine engine(options);
  // Unlike a missing piece, which is logged, a malformed file comes out of Initialize as an
  // exception. FAIL covers the case where nothing is thrown.
  try {
    zorva::Bootstrap::Initialize();
    FAIL() << "started";
  } catch (const engine::LoadError& e) {
    // The checks look for the file name and the field name, so the rest of the wording may change
    // freely.
    EXPECT_NE(std::string(e.what()).find("RuntimeSettings.json"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("field \"EditorLogger\""), std::string::npos) << e.what();
  }
  EXPECT_FALSE(ZorvaSDK::IsInitialized());
}

}  // namespace
