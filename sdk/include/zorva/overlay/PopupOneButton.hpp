// PopupOneButton: a message box with one button below it, centred on screen.
//
// Layout for the frame's values (L = baseLeft, W = baseWidth, h = baseHeight,
// s = baseSpacing, cY = screenCenterY): the message is 2h tall, the button h,
// one s between them, the whole block centred on cY. Every style gets the
// default font size and padding.
#pragma once

#include <memory>
#include <string>

#include "engine/Gui.hpp"
#include "zorva/overlay/OverlayModule.hpp"

namespace zorva {

class PopupOneButton : public OverlayModule {
 public:
  std::string messageText;
  std::shared_ptr<engine::GuiStyle> messageStyle = std::make_shared<engine::GuiStyle>();
  std::string buttonText;
  std::shared_ptr<engine::GuiStyle> buttonStyle = std::make_shared<engine::GuiStyle>();
  engine::Rect messageRect;
  engine::Rect buttonRect;

  void Recalculate(ResponsiveValues responsiveValues) override;
  // The message box, then the button; a click calls OnButtonClick at once.
  void Draw() override;
  virtual void OnButtonClick() = 0;
};

}  // namespace zorva
