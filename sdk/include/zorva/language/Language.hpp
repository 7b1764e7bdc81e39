// The language module: the language the game shows its texts in.
#pragma once

#include "zorva/kernel/SharedTypes.hpp"

namespace zorva {

class ILanguageState {
 public:
  virtual ~ILanguageState() = default;
  // The language in use: the player's saved choice, else the platform's.
  virtual LanguageType Current() const = 0;
  // Makes `value` the language in use, saves it and announces it (LanguageMasterEvent).
  virtual void SetCurrent(LanguageType value) = 0;
};

class ILanguage : public ILanguageState {};

}  // namespace zorva
