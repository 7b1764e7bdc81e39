/*
 * Checks how the language module picks, saves and announces the current language. A saved choice
 * comes first, then the system language of the same name, then English; inside the editor the
 * runtime settings decide instead. SetCurrent writes to the prefs under a key that starts with the
 * platform type and publishes a LanguageMasterEvent, which the fixture's subscriber collects. The
 * module also listens for the SDK's constructor success and announces the current language then.
 */
#include "zorva/language/EngineLanguage.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "common/EngineFixture.hpp"
#include "common/NamedPlatform.hpp"
#include "engine/Engine.hpp"
#include "engine/KeyValueStore.hpp"
#include "zorva/kernel/Enums.hpp"
#include "zorva/kernel/Logger.hpp"
#include "zorva/platform/Platform.hpp"
#include "zorva/prefs/EnginePrefs.hpp"

namespace {

using testing_support::NamedPlatform;

using engine::LogLevel;
using engine::SystemLanguage;
using testing_support::TempDir;
using zorva::LanguageMasterEvent;
using zorva::LanguageType;
using zorva::RootMasterEvent;

// The list runs wider than LanguageType: Unknown has no counterpart there, so the tests that walk
// it also reach the English fallback.
constexpr SystemLanguage kSystemLanguages[] = {
    SystemLanguage::Unknown,    SystemLanguage::English,    SystemLanguage::Russian, SystemLanguage::Japanese,
    SystemLanguage::Chinese,    SystemLanguage::Turkish,    SystemLanguage::Hindi,   SystemLanguage::Korean,
    SystemLanguage::Portuguese, SystemLanguage::Indonesian, SystemLanguage::German,  SystemLanguage::Spanish,
    SystemLanguage::Italian,    SystemLanguage::Ukrainian,  SystemLanguage::Polish,  SystemLanguage::French,
};

// The LanguageType spelled like the system language, if any.
std::optional<LanguageType> SameName(SystemLanguage language) {
  // Relies on LanguageType being numbered 0 to 14 without gaps; a value added after 14 would be
  // missed here and in the loop that saves every language.
  for (int i = 0; i <= 14; ++i)
    if (zorva::EnumName(static_cast<LanguageType>(i)) == engine::ToString(language))
      return static_cast<LanguageType>(i);
  return std::nullopt;
}

// Records announcements in the order they arrive, so a test can check both how many there were and
// which languages they named.
struct Announced : zorva::ISubscriber<LanguageMasterEvent> {
  void OnEvent(LanguageMasterEvent e) override { languages.push_back(e.languageType); }
  std::vector<LanguageType> languages;
};

class EngineLanguageTest : public testing_support::EngineTest {
 protected:
  // The constructor body runs once all members exist, and the destructor body runs before any of
  // them is destroyed, so the bus holds this subscriber only while it is alive.
  EngineLanguageTest() { bus->Subscribe<LanguageMasterEvent>(announced); }
  ~EngineLanguageTest() override { bus->Unsubscribe<LanguageMasterEvent>(announced); }

  std::unique_ptr<zorva::EngineLanguage> MakeLanguage() {
    return std::make_unique<zorva::EngineLanguage>(bus, prefs, std::make_shared<zorva::DecoyPlatform>(),
                                                   settings);
  }
  // Returns nullopt for a missing key, which keeps "nothing saved" apart from a saved Unknown.
  std::optional<SystemLanguage> Stored() {
    if (!prefs->HasKey(key)) return std::nullopt;
    return prefs->GetObject<SystemLanguage>(key, SystemLanguage::Unknown);
  }
  void SystemSpeaks(SystemLanguage language) { engine_.application().systemLanguage = language; }

  // The DecoyPlatform used by MakeLanguage reports the type Unknown, hence the prefix.
  const std::string key = "Unknown-language-current";
  std::shared_ptr<zorva::IEventAggregator> bus = std::make_shared<zorva::EventAggregator>();
  std::shared_ptr<zorva::RuntimeSettings> settings = std::make_shared<zorva::RuntimeSettings>();
  // Prints the module's bus messages into log_, where the tests read lines such as
  // "EngineLanguage: Language set to German."
  zorva::EngineLogger logger{bus, settings};
  std::shared_ptr<zorva::IPrefs> prefs = std::make_shared<zorva::EnginePrefs>();
  Announced announced;
  // Must stay below bus, settings and prefs: members are initialized in declaration order and
  // MakeLanguage reads all three. Being last, it is also destroyed first.
  std::unique_ptr<zorva::EngineLanguage> language = MakeLanguage();
};

TEST_F(EngineLanguageTest, TheKeyNamesThePlatformAsPlatformTypeWritesIt) {
  const struct {
    zorva::PlatformType platform;
    std::string key;
  } cases[] = {
      {zorva::PlatformType::Unknown, "Unknown-language-current"},  // the decoy platform's
      {zorva::PlatformType::Web_VKontakte, "Web_VKontakte-language-current"},
      {zorva::PlatformType::Android_Generic, "Android_Generic-language-current"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    // All cases share one prefs object, so each platform's choice has to land under its own key.
    zorva::EngineLanguage named(bus, prefs, std::make_shared<NamedPlatform>(c.platform), settings);
    EXPECT_EQ(named.LanguageKey(), c.key);
    named.SetCurrent(LanguageType::Hindi);
    EXPECT_EQ(prefs->GetObject<SystemLanguage>(c.key, SystemLanguage::Unknown), SystemLanguage::Hindi);
  }
}

TEST_F(EngineLanguageTest, WithoutAChoiceTheSystemLanguageOfTheSameNameIsUsedElseEnglish) {
  for (SystemLanguage system : kSystemLanguages) {
    SCOPED_TRACE(engine::ToString(system));
    SystemSpeaks(system);
    // French, for example, gives French, while Unknown finds no match in SameName and gives
    // English.
    EXPECT_EQ(language->Current(), SameName(system).value_or(LanguageType::English));
  }
  // Unknown is how the engine reports every language it does not list, the
  // regional Chinese variants among them; one it may list later reads the same.
  SystemSpeaks(SystemLanguage::Unknown);
  EXPECT_EQ(language->Current(), LanguageType::English);
  // A number outside the listed languages must fall back like Unknown does, rather than fail.
  SystemSpeaks(static_cast<SystemLanguage>(40));
  EXPECT_EQ(language->Current(), LanguageType::English);
  EXPECT_FALSE(Stored());  // reading chooses nothing
}

TEST_F(EngineLanguageTest, SettingGermanSavesItAnnouncesItAndOutranksTheSystemLanguage) {
  SystemSpeaks(SystemLanguage::French);
  language->SetCurrent(LanguageType::German);
  EXPECT_EQ(Stored(), SystemLanguage::German);
  // Written at once, as the engine's number of the language.
  EXPECT_EQ(
      engine::KeyValueStore::Current().GetString("json-data", ""),
      R"({"Unknown-language-current":)" + std::to_string(static_cast<int>(SystemLanguage::German)) + "}");
  EXPECT_EQ(announced.languages, std::vector<LanguageType>{LanguageType::German});
  EXPECT_EQ(log_.Texts(LogLevel::Info), std::vector<std::string>{"EngineLanguage: Language set to German."});

  // The system language changes after the choice was saved; German must still be the answer.
  SystemSpeaks(SystemLanguage::Russian);
  EXPECT_EQ(language->Current(), LanguageType::German);
}

TEST_F(EngineLanguageTest, EveryLanguageIsSavedAsTheSystemLanguageOfItsNameAndReadBack) {
  SystemSpeaks(SystemLanguage::Unknown);
  for (int i = 0; i <= 14; ++i) {
    const auto value = static_cast<LanguageType>(i);
    SCOPED_TRACE(zorva::EnumName(value));
    language->SetCurrent(value);
    // An assert, because the next line dereferences the optional.
    ASSERT_TRUE(Stored());
    EXPECT_EQ(engine::ToString(*Stored()), zorva::EnumName(value));
    EXPECT_EQ(language->Current(), value);
  }
  // 99 lies outside 0 to 14. The fallback happens while saving, so the prefs hold English and not
  // the bad number.
  language->SetCurrent(static_cast<LanguageType>(99));  // no such language: saved as English
  EXPECT_EQ(Stored(), SystemLanguage::English);
  EXPECT_EQ(language->Current(), LanguageType::English);
}

TEST_F(EngineLanguageTest, TheChoiceSurvivesARestart) {
  TempDir data;
  auto options = DefaultOptions();
  options.dataDir = data.path;
  {
    // The scope closes the first engine before the second opens the same data folder. Each side
    // also makes its own EnginePrefs, so Polish has to come through the saved data and not through
    // a shared object.
    engine::Engine first(options);
    zorva::EngineLanguage before(bus, std::make_shared<zorva::EnginePrefs>(),
                                 std::make_shared<zorva::DecoyPlatform>(), settings);
    before.SetCurrent(LanguageType::Polish);
  }
  engine::Engine second(options);
  // Differs from the saved Polish, so falling back to the system language would show up.
  second.application().systemLanguage = SystemLanguage::English;
  zorva::EngineLanguage after(bus, std::make_shared<zorva::EnginePrefs>(),
                              std::make_shared<zorva::DecoyPlatform>(), settings);
  EXPECT_EQ(after.Current(), LanguageType::Polish);
}

TEST_F(EngineLanguageTest, TheSdkStartAnnouncesTheCurrentLanguageAndNothingElseDoes) {
  SystemSpeaks(SystemLanguage::Korean);
  // An event from the same source but of type Begin must not trigger the announcement; it has to
  // be the constructor success.
  bus->Publish(RootMasterEvent{zorva::EventSource::Constructor, zorva::EventType::Begin});
  EXPECT_TRUE(announced.languages.empty());
  bus->Publish(RootMasterEvent::constructorSuccess);
  EXPECT_EQ(announced.languages, std::vector<LanguageType>{LanguageType::Korean});

  // Destroying the module has to remove its subscription, or the bus would go on calling a dead
  // object.
  language.reset();  // a gone module hears nothing more
  EXPECT_EQ(bus->SubscriberCount<RootMasterEvent>(), 0u);
  bus->Publish(RootMasterEvent::constructorSuccess);
  EXPECT_EQ(announced.languages.size(), 1u);
}

TEST_F(EngineLanguageTest, InsideTheEditorTheRuntimeSettingsAreTheLanguage) {
  engine_.application().isEditor = true;
  SystemSpeaks(SystemLanguage::Japanese);
  settings->LanguageType = LanguageType::Turkish;
  EXPECT_EQ(language->Current(), LanguageType::Turkish);
  // Saved and current language are separate in the editor: this call reads the saved choice and
  // reports Unknown when there is none, while Current takes Turkish from the settings.
  EXPECT_EQ(language->ResolveLanguageByPlatform(), SystemLanguage::Unknown);  // nothing saved yet

  // In the editor a choice goes to both places, the runtime settings and the prefs.
  language->SetCurrent(LanguageType::Italian);
  EXPECT_EQ(settings->LanguageType, LanguageType::Italian);
  EXPECT_EQ(Stored(), SystemLanguage::Italian);
  EXPECT_EQ(language->ResolveLanguageByPlatform(), SystemLanguage::Italian);

  settings->LanguageType = LanguageType::Spanish;  // the settings win over the saved choice
  EXPECT_EQ(language->Current(), LanguageType::Spanish);
  bus->Publish(RootMasterEvent::constructorSuccess);
  // Italian comes from SetCurrent and Spanish from the SDK's start. Assigning the settings field
  // directly announces nothing.
  EXPECT_EQ(announced.languages, (std::vector<LanguageType>{LanguageType::Italian, LanguageType::Spanish}));
}

TEST_F(EngineLanguageTest, AnUnreadableSavedChoiceIsLoggedAndTheSystemLanguageUsed) {
  SystemSpeaks(SystemLanguage::Ukrainian);
  prefs->SetString(key, "Deutsch", true);  // not a system language number
  EXPECT_EQ(language->Current(), LanguageType::Ukrainian);
  bus->Publish(RootMasterEvent::constructorSuccess);  // the SDK's start goes on
  EXPECT_EQ(announced.languages, std::vector<LanguageType>{LanguageType::Ukrainian});
  const auto errors = log_.Texts(LogLevel::Error);
  // One error for each time the language was worked out: the Current call and the constructor
  // success.
  ASSERT_EQ(errors.size(), 2u);
  // rfind with position 0 matches at the start of the text alone, so this checks the prefix and
  // leaves the rest of the message free.
  EXPECT_EQ(errors[0].rfind("EngineLanguage: Saved language under Unknown-language-current is unreadable", 0),
            0u)
      << errors[0];

  language->SetCurrent(LanguageType::German);  // a new choice replaces it
  EXPECT_EQ(language->Current(), LanguageType::German);
}

}  // namespace
