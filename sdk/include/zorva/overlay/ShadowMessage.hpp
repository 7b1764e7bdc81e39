// ShadowMessage: a full-screen shade with an optional centred text in the
// header font size.
#pragma once

#include <memory>
#include <string>

#include "engine/Gui.hpp"
#include "zorva/overlay/OverlayModule.hpp"

namespace zorva {

class ShadowMessage : public OverlayModule {
 public:
  std::string shadowText;
  std::shared_ptr<engine::GuiStyle> shadowStyle = std::make_shared<engine::GuiStyle>();
  engine::Rect shadowRect;

  // The whole screen; the style's font size becomes the header size.
  void Recalculate(ResponsiveValues responsiveValues) override;
  void Draw() override;
};

}  // namespace zorva
