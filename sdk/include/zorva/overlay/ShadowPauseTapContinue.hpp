// ShadowPauseTapContinue: the shade asking for a tap to go on. Built and localizable; no overlay in this SDK
// shows it yet.
#pragma once

#include <memory>

#include "zorva/overlay/ShadowMessage.hpp"

namespace zorva {

class RuntimeAssets;

class ShadowPauseTapContinue final : public ShadowMessage {
 public:
  explicit ShadowPauseTapContinue(std::shared_ptr<RuntimeAssets> runtimeAssets);

  // "PauseTapContinueMessage" in ShadowStyle with the language's font.
  void Localize(LanguageType languageType) override;

 private:
  std::shared_ptr<RuntimeAssets> runtimeAssets;
};

}  // namespace zorva
