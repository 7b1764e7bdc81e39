/*
 * Fills a popup's message and green button with the return-to-game texts and styles of one
 * language, read from the runtime assets.
 */
#include "zorva/overlay/PopupPauseContinue.hpp"

#include "ModuleLocalization.hpp"
#include "zorva/settings/RuntimeAssets.hpp"

namespace zorva {

// The aggregator is not stored; the assets are kept because Localize reads them for each language.
PopupPauseContinue::PopupPauseContinue(const std::shared_ptr<IEventAggregator>&,
                                       std::shared_ptr<RuntimeAssets> runtimeAssets)
    : runtimeAssets(std::move(runtimeAssets)) {}

void PopupPauseContinue::Localize(LanguageType languageType) {
  const RuntimeAssets& assets = *runtimeAssets;
  messageStyle = StyleWithFont(assets, assets.MessageStyle, languageType);
  buttonStyle = StyleWithFont(assets, assets.GreenButtonStyle, languageType);
  messageText = LocalizedText(assets, "ReturnToGame", languageType);
  buttonText = LocalizedText(assets, "Continue", languageType);
}

}  // namespace zorva
