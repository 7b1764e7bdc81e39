#include "zorva/overlay/ElementStyle.hpp"

#include "engine/Reflection.hpp"

namespace zorva {

ENGINE_REGISTER_ASSET(ElementStyle) { type.Field("style", &ElementStyle::style); }

std::shared_ptr<engine::GuiStyle> SharedStyle(const std::shared_ptr<ElementStyle>& elementStyle) {
  if (!elementStyle) return std::make_shared<engine::GuiStyle>();
  // Aliasing: points at the asset's member and shares the asset's ownership.
  return std::shared_ptr<engine::GuiStyle>(elementStyle, &elementStyle->style);
}

}  // namespace zorva
