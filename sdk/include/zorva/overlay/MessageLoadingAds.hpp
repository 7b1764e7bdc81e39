// MessageLoadingAds: "LoadingAds" above the turning loading circle. Built and
// localizable; no overlay in this SDK shows it yet.
#pragma once

#include <memory>

#include "zorva/overlay/LoadingMessage.hpp"

namespace zorva {

class MessageLoadingAds final : public LoadingMessage {
 public:
  explicit MessageLoadingAds(std::shared_ptr<RuntimeAssets> runtimeAssets);

  // "LoadingAds" in HeaderStyle with the language's font.
  void Localize(LanguageType languageType) override;
};

}  // namespace zorva
