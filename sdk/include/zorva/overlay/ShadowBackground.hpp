// ShadowBackground: the plain full-screen shade the overlay shows while the game is paused in the editor.
#pragma once

#include <memory>

#include "zorva/overlay/ShadowMessage.hpp"

namespace zorva {

class RuntimeAssets;

class ShadowBackground final : public ShadowMessage {
 public:
  explicit ShadowBackground(std::shared_ptr<RuntimeAssets> runtimeAssets);

  // the empty text in ShadowStyle, whose font is left as authored.
  void Localize(LanguageType languageType) override;

 private:
  std::shared_ptr<RuntimeAssets> runtimeAssets;
};

}  // namespace zorva
