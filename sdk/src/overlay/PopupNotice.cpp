/*
 * Localizes a popup whose wording and button look are chosen by its creator, through two text keys
 * and a pointer to a style member.
 */
#include "zorva/overlay/PopupNotice.hpp"

#include "ModuleLocalization.hpp"
#include "zorva/settings/RuntimeAssets.hpp"

namespace zorva {

PopupNotice::PopupNotice(std::shared_ptr<RuntimeAssets> runtimeAssets, std::string messageKey,
                         std::string buttonKey, ButtonStyleOf buttonStyleOf)
    : runtimeAssets(std::move(runtimeAssets)),
      messageKey(std::move(messageKey)),
      buttonKey(std::move(buttonKey)),
      buttonStyleOf(buttonStyleOf) {}

void PopupNotice::Localize(LanguageType languageType) {
  const RuntimeAssets& assets = *runtimeAssets;
  messageStyle = StyleWithFont(assets, assets.MessageStyle, languageType);
  // The member pointer is resolved here, so the style is read from the assets at each
  // localization.
  buttonStyle = StyleWithFont(assets, assets.*buttonStyleOf, languageType);
  messageText = LocalizedText(assets, messageKey, languageType);
  buttonText = LocalizedText(assets, buttonKey, languageType);
}

}  // namespace zorva
