/*
 * Supplies the engine's system language and converts between the engine's language values and the
 * SDK's. Both conversions scan the one table below, so a new language needs a single row there,
 * with the array's length raised to match. The base class receives all the services, and this
 * class adds only the conversions and the system lookup.
 */
#include "zorva/language/EngineLanguage.hpp"

#include <array>
#include <utility>

namespace zorva {
namespace {

using engine::SystemLanguage;

// Both directions of the conversion; a language missing here is English.
constexpr std::array<std::pair<LanguageType, SystemLanguage>, 15> kLanguages{{
    {LanguageType::English, SystemLanguage::English},
    {LanguageType::Russian, SystemLanguage::Russian},
    {LanguageType::Japanese, SystemLanguage::Japanese},
    {LanguageType::Chinese, SystemLanguage::Chinese},
    {LanguageType::Turkish, SystemLanguage::Turkish},
    {LanguageType::Hindi, SystemLanguage::Hindi},
    {LanguageType::Korean, SystemLanguage::Korean},
    {LanguageType::Portuguese, SystemLanguage::Portuguese},
    {LanguageType::Indonesian, SystemLanguage::Indonesian},
    {LanguageType::German, SystemLanguage::German},
    {LanguageType::Spanish, SystemLanguage::Spanish},
    {LanguageType::Italian, SystemLanguage::Italian},
    {LanguageType::Ukrainian, SystemLanguage::Ukrainian},
    {LanguageType::Polish, SystemLanguage::Polish},
    {LanguageType::French, SystemLanguage::French},
}};

}  // namespace

EngineLanguage::EngineLanguage(std::shared_ptr<IEventAggregator> bus, std::shared_ptr<IPrefs> prefs,
                               std::shared_ptr<IPlatform> platform, std::shared_ptr<RuntimeSettings> settings)
    : LanguageWrapper(std::move(bus), std::move(prefs), std::move(platform), std::move(settings)) {}

// Returns the engine's own value; ToLanguageType turns such a value into a LanguageType.
SystemLanguage EngineLanguage::ResolveLanguageExtern() const { return engine::Application::systemLanguage(); }

// A linear scan is enough for a table this small. Each language appears once on either side, so a
// listed value survives the trip there and back.
LanguageType EngineLanguage::ToLanguageType(SystemLanguage platformLanguage) const {
  for (const auto& [languageType, systemLanguage] : kLanguages)
    if (systemLanguage == platformLanguage) return languageType;
  return LanguageType::English;
}

// The trip back is lossy for unlisted values: a system language without a row becomes
// LanguageType::English, which returns here as SystemLanguage::English.
SystemLanguage EngineLanguage::ToPlatformLanguage(LanguageType languageType) const {
  for (const auto& [known, systemLanguage] : kLanguages)
    if (known == languageType) return systemLanguage;
  return SystemLanguage::English;
}

}  // namespace zorva
