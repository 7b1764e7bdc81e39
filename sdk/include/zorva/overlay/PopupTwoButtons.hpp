// PopupTwoButtons: a message box with two buttons stacked below it, centred
// on screen: the message (2h tall) ends one spacing above the centre line,
// the first button starts on it, the second one spacing below the first.
#pragma once

#include <memory>
#include <string>

#include "engine/Gui.hpp"
#include "zorva/overlay/OverlayModule.hpp"

namespace zorva {

class PopupTwoButtons : public OverlayModule {
 public:
  std::string messageText;
  std::string firstButtonText;
  std::string secondButtonText;
  std::shared_ptr<engine::GuiStyle> messageStyle = std::make_shared<engine::GuiStyle>();
  std::shared_ptr<engine::GuiStyle> firstButtonStyle = std::make_shared<engine::GuiStyle>();
  std::shared_ptr<engine::GuiStyle> secondButtonStyle = std::make_shared<engine::GuiStyle>();
  engine::Rect messageRect;
  engine::Rect firstButtonRect;
  engine::Rect secondButtonRect;

  void Recalculate(ResponsiveValues responsiveValues) override;
  // The message box, then the buttons in order; a click calls its handler
  // at once, before the next button is drawn.
  void Draw() override;
  virtual void OnFirstButtonClick() = 0;
  virtual void OnSecondButtonClick() = 0;
};

}  // namespace zorva
