// CountdownNotification: a small notice flush with the right edge of the
// screen, one base height above the bottom.
#pragma once

#include <memory>
#include <string>

#include "engine/Gui.hpp"
#include "zorva/overlay/OverlayModule.hpp"

namespace zorva {

class CountdownNotification : public OverlayModule {
 public:
  std::string notificationText;
  std::shared_ptr<engine::GuiStyle> notificationStyle = std::make_shared<engine::GuiStyle>();
  engine::Rect notificationRect;

  // baseWidth by baseHeight at the lower right; default font size.
  void Recalculate(ResponsiveValues responsiveValues) override;
  void Draw() override;
};

}  // namespace zorva
