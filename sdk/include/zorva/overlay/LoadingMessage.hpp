// LoadingMessage: a full-width header above the screen's centre and a
// loading circle below it, turned by its material.
//
// The circle turns in Recalculate, 4 radians per second of unscaled time, so
// it keeps turning while the game is paused, and whether or not the message
// is visible. The angle stays within 0 to 2 pi: above 2 pi it starts again
// at 0, below 0 it becomes 2 pi. The material's shader reads it from the
// float "_RotationAngle".
#pragma once

#include <memory>
#include <string>

#include "engine/Gui.hpp"
#include "zorva/overlay/OverlayModule.hpp"

namespace zorva {

class RuntimeAssets;

class LoadingMessage : public OverlayModule {
 public:
  std::shared_ptr<RuntimeAssets> runtimeAssets;
  std::shared_ptr<engine::Texture> loadingCircleTexture;
  std::shared_ptr<engine::Material> loadingCircleMaterial;
  std::string headerText;
  std::shared_ptr<engine::GuiStyle> headerStyle = std::make_shared<engine::GuiStyle>();
  std::shared_ptr<engine::GuiStyle> circleStyle = std::make_shared<engine::GuiStyle>();  // not drawn with
  engine::Rect headerRect;
  engine::Rect circleRect;
  float circleRotation = 0;  // radians

  void Recalculate(ResponsiveValues responsiveValues) override;
  // The header box, then the circle's texture through its material.
  void Draw() override;

 protected:
  // Takes the loading circle's texture and material from the assets.
  explicit LoadingMessage(std::shared_ptr<RuntimeAssets> runtimeAssets);
};

}  // namespace zorva
