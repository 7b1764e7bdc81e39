// ShadowPause: the shade with the pause message. Built and localizable; no overlay in this SDK shows it yet.
#pragma once

#include <memory>

#include "zorva/overlay/ShadowMessage.hpp"

namespace zorva {

class RuntimeAssets;

class ShadowPause final : public ShadowMessage {
 public:
  explicit ShadowPause(std::shared_ptr<RuntimeAssets> runtimeAssets);

  // "PauseMessage" in ShadowStyle with the language's font.
  void Localize(LanguageType languageType) override;

 private:
  std::shared_ptr<RuntimeAssets> runtimeAssets;
};

}  // namespace zorva
