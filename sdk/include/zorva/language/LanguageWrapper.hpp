// LanguageWrapper: the platform-neutral half of every language provider.
//
// A provider names the platform's own language type (TLanguage) and says how
// to read the platform's language and how to convert both ways; the wrapper
// keeps the player's choice in the saved data, as the platform's value,
// under "<PlatformType name>-language-current" ("Unknown-language-current"
// with the decoy platform), so the choice survives restarts.
//
//   Current       editor: RuntimeSettings::LanguageType. Otherwise the saved
//                 choice if there is one, else the platform's language.
//   SetCurrent    logs "Language set to <name>.", in the editor also writes
//                 RuntimeSettings::LanguageType, saves the choice (important
//                 write) and publishes LanguageMasterEvent.
//   RootMasterEvent::constructorSuccess  publishes LanguageMasterEvent(Current),
//                 which gives the overlay its first language.
//
// A saved value that cannot be read as TLanguage is logged as an error and
// treated as no choice, so broken saved data never stops the SDK's start.
#pragma once

#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "engine/Application.hpp"
#include "zorva/kernel/Enums.hpp"
#include "zorva/kernel/EventAggregator.hpp"
#include "zorva/kernel/Events.hpp"
#include "zorva/language/Language.hpp"
#include "zorva/platform/Platform.hpp"
#include "zorva/prefs/IPrefs.hpp"
#include "zorva/settings/RuntimeSettings.hpp"

namespace zorva {

template <class TLanguage>
class LanguageWrapper : public ILanguage, public ISubscriber<RootMasterEvent> {
 public:
  ~LanguageWrapper() override { eventAggregator->Unsubscribe<RootMasterEvent>(*this); }
  LanguageWrapper(const LanguageWrapper&) = delete;
  LanguageWrapper& operator=(const LanguageWrapper&) = delete;

  // Announces the current language once the SDK is built; other root events are ignored.
  void OnEvent(RootMasterEvent rootMasterEvent) override {
    if (rootMasterEvent == RootMasterEvent::constructorSuccess)
      eventAggregator->Publish(LanguageMasterEvent{Current()});
  }

  LanguageType Current() const override {
    if (engine::Application::isEditor()) return runtimeSettings->LanguageType;
    std::optional<TLanguage> stored = StoredLanguage();
    return ToLanguageType(stored ? *stored : ResolveLanguageByPlatform());
  }

  void SetCurrent(LanguageType value) override {
    eventAggregator->Publish(
        LoggerSharedEvent::CreateMessage(*this, "Language set to " + EnumName(value) + "."));
    if (engine::Application::isEditor()) runtimeSettings->LanguageType = value;
    prefs->SetObject<TLanguage>(languageKey, ToPlatformLanguage(value), true);
    eventAggregator->Publish(LanguageMasterEvent{value});
  }

  // Outside the editor the platform's language; inside it the saved choice,
  // or TLanguage's zero value when there is none.
  TLanguage ResolveLanguageByPlatform() const {
    if (!engine::Application::isEditor()) return ResolveLanguageExtern();
    return StoredLanguage().value_or(TLanguage{});
  }

  // The saved-data key of the choice.
  const std::string& LanguageKey() const { return languageKey; }

 protected:
  // Keeps the bus, prefs and settings, builds the key from the platform and
  // subscribes to RootMasterEvent.
  LanguageWrapper(std::shared_ptr<IEventAggregator> eventAggregator, std::shared_ptr<IPrefs> prefs,
                  const std::shared_ptr<IPlatform>& platform,
                  std::shared_ptr<RuntimeSettings> runtimeSettings)
      : languageKey(EnumName(platform->Current()) + "-language-current"),
        eventAggregator(std::move(eventAggregator)),
        prefs(std::move(prefs)),
        runtimeSettings(std::move(runtimeSettings)) {
    this->eventAggregator->template Subscribe<RootMasterEvent>(*this);
  }

  // The language the platform reports.
  virtual TLanguage ResolveLanguageExtern() const = 0;
  virtual LanguageType ToLanguageType(TLanguage platformLanguage) const = 0;
  virtual TLanguage ToPlatformLanguage(LanguageType languageType) const = 0;

  std::string languageKey;
  std::shared_ptr<IEventAggregator> eventAggregator;
  std::shared_ptr<IPrefs> prefs;
  std::shared_ptr<RuntimeSettings> runtimeSettings;

 private:
  // The saved choice; none when absent or unreadable (logged).
  std::optional<TLanguage> StoredLanguage() const {
    if (!prefs->HasKey(languageKey)) return std::nullopt;
    try {
      return prefs->GetObject<TLanguage>(languageKey, TLanguage{});
    } catch (const std::exception& e) {
      eventAggregator->Publish(LoggerSharedEvent::CreateError(
          *this, "Saved language under " + languageKey + " is unreadable and was ignored: " + e.what()));
      return std::nullopt;
    }
  }
};

}  // namespace zorva
