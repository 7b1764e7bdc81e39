// ElementStyle: a settings asset holding one GUI style of the overlay.
//
// Modules do not copy the style: they hold the asset's own style object (see
// SharedStyle), so a size, padding or font set by one module is what every
// other user of the same asset draws with.
#pragma once

#include <memory>

#include "engine/Asset.hpp"
#include "engine/Gui.hpp"

namespace zorva {

class ElementStyle : public engine::Asset {
 public:
  engine::GuiStyle style;

  operator const engine::GuiStyle&() const { return style; }
  operator engine::GuiStyle&() { return style; }
};

// The asset's style object itself, keeping the asset alive; a new empty style
// when there is no asset, so a module always has something to draw with.
std::shared_ptr<engine::GuiStyle> SharedStyle(const std::shared_ptr<ElementStyle>& elementStyle);

}  // namespace zorva
