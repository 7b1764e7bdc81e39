// EngineLanguage: the language module over the engine's system language.
//
// The saved choice is the engine's SystemLanguage. Every LanguageType has the
// system language of the same name; system languages without a LanguageType
// (Unknown, which is how the engine reports any language it does not list,
// the regional Chinese variants among them) read as English. LanguageType
// values outside the enumeration are saved as English.
#pragma once

#include <memory>

#include "engine/Application.hpp"
#include "zorva/language/LanguageWrapper.hpp"

namespace zorva {

class EngineLanguage final : public LanguageWrapper<engine::SystemLanguage> {
 public:
  EngineLanguage(std::shared_ptr<IEventAggregator> eventAggregator, std::shared_ptr<IPrefs> prefs,
                 std::shared_ptr<IPlatform> platform, std::shared_ptr<RuntimeSettings> runtimeSettings);

 protected:
  // engine::Application::systemLanguage().
  engine::SystemLanguage ResolveLanguageExtern() const override;
  LanguageType ToLanguageType(engine::SystemLanguage platformLanguage) const override;
  engine::SystemLanguage ToPlatformLanguage(LanguageType languageType) const override;
};

}  // namespace zorva
