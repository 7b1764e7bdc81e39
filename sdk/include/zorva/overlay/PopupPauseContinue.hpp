// PopupPauseContinue: the notice that asks to return to the paused game. No
// overlay in this SDK shows it yet, and what its button should do is not
// settled: it does nothing.
#pragma once

#include <memory>

#include "zorva/kernel/EventAggregator.hpp"
#include "zorva/overlay/PopupOneButton.hpp"

namespace zorva {

class RuntimeAssets;

class PopupPauseContinue final : public PopupOneButton {
 public:
  // Takes the bus as every popup does; this one publishes nothing.
  PopupPauseContinue(const std::shared_ptr<IEventAggregator>& eventAggregator,
                     std::shared_ptr<RuntimeAssets> runtimeAssets);

  // "ReturnToGame" in MessageStyle, "Continue" in GreenButtonStyle, with the language's font.
  void Localize(LanguageType languageType) override;
  // Does nothing (see above).
  void OnButtonClick() override {}

 private:
  std::shared_ptr<RuntimeAssets> runtimeAssets;
};

}  // namespace zorva
