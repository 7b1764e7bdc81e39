// PopupThreeButtons: a message box with three buttons stacked below it, the
// whole block (2h + 3h + 3 spacings) centred on screen.
#pragma once

#include <memory>
#include <string>

#include "engine/Gui.hpp"
#include "zorva/overlay/OverlayModule.hpp"

namespace zorva {

class PopupThreeButtons : public OverlayModule {
 public:
  std::string messageText;
  std::string firstButtonText;
  std::string secondButtonText;
  std::string thirdButtonText;
  std::shared_ptr<engine::GuiStyle> messageStyle = std::make_shared<engine::GuiStyle>();
  std::shared_ptr<engine::GuiStyle> firstButtonStyle = std::make_shared<engine::GuiStyle>();
  std::shared_ptr<engine::GuiStyle> secondButtonStyle = std::make_shared<engine::GuiStyle>();
  std::shared_ptr<engine::GuiStyle> thirdButtonStyle = std::make_shared<engine::GuiStyle>();
  engine::Rect messageRect;
  engine::Rect firstButtonRect;
  engine::Rect secondButtonRect;
  engine::Rect thirdButtonRect;

  void Recalculate(ResponsiveValues responsiveValues) override;
  // The message box, then the buttons in order; a click calls its handler
  // at once, before the next button is drawn.
  void Draw() override;
  virtual void OnFirstButtonClick() = 0;
  virtual void OnSecondButtonClick() = 0;
  virtual void OnThirdButtonClick() = 0;
};

}  // namespace zorva
