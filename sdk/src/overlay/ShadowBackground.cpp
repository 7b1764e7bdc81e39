#include "zorva/overlay/ShadowBackground.hpp"

#include "zorva/overlay/ElementStyle.hpp"
#include "zorva/settings/RuntimeAssets.hpp"

namespace zorva {

ShadowBackground::ShadowBackground(std::shared_ptr<RuntimeAssets> runtimeAssets)
    : runtimeAssets(std::move(runtimeAssets)) {}

void ShadowBackground::Localize(LanguageType) {
  // A plain shade: no text, so the style's font is left as it is.
  shadowStyle = SharedStyle(runtimeAssets->ShadowStyle);
  shadowText.clear();
}

}  // namespace zorva
