// PopupNotice: a one-button notice whose texts and styles are fixed by the
// module: a message key in MessageStyle and a button key in a button style of
// the runtime assets, with the language's font. Its button does nothing.
#pragma once

#include <memory>
#include <string>

#include "zorva/overlay/ElementStyle.hpp"
#include "zorva/overlay/PopupOneButton.hpp"

namespace zorva {

class RuntimeAssets;

class PopupNotice : public PopupOneButton {
 public:
  using ButtonStyleOf = std::shared_ptr<ElementStyle> RuntimeAssets::*;

  void Localize(LanguageType languageType) override;
  void OnButtonClick() override {}

 protected:
  PopupNotice(std::shared_ptr<RuntimeAssets> runtimeAssets, std::string messageKey, std::string buttonKey,
              ButtonStyleOf buttonStyleOf);

 private:
  std::shared_ptr<RuntimeAssets> runtimeAssets;
  std::string messageKey;
  std::string buttonKey;
  ButtonStyleOf buttonStyleOf;
};

}  // namespace zorva
