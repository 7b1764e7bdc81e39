/*
 * Draws a header strip and a turning circle around the screen centre. Recalculate both places them
 * and advances the rotation, so the circle turns only while it keeps being called.
 */
#include "zorva/overlay/LoadingMessage.hpp"

#include <numbers>

#include "engine/Time.hpp"
#include "zorva/settings/RuntimeAssets.hpp"

namespace zorva {
namespace {

// A full turn of about 6.28 takes roughly 1.57 seconds.
constexpr float kTurnsPerSecond = 4.0f;  // radians
constexpr float kFullTurn = 2.0f * std::numbers::pi_v<float>;

}  // namespace

LoadingMessage::LoadingMessage(std::shared_ptr<RuntimeAssets> runtimeAssets)
    : runtimeAssets(std::move(runtimeAssets)) {
  if (this->runtimeAssets) {
    loadingCircleTexture = this->runtimeAssets->LoadingCircleTexture;
    loadingCircleMaterial = this->runtimeAssets->LoadingCircleMaterial;
  }
}

void LoadingMessage::Recalculate(ResponsiveValues v) {
  headerStyle->fontSize = v.headerFontSize;
  // The strip is one default font size tall (not the header's) and ends one
  // spacing above the centre; the circle starts as far below it.
  const float fontSize = static_cast<float>(v.defaultFontSize), s = v.baseSpacing;
  headerRect = {0, v.screenCenterY - fontSize - s, v.screenWidth, fontSize};
  const float c = v.scaleRatio * 100.0f;
  // With centre 500, font size 20, spacing 10 and scale 1, the header spans 470 to 490 and the
  // circle 480 to 580, its middle at 530.
  circleRect = {v.screenCenterX - c / 2, v.screenCenterY - c / 2 + fontSize + s, c, c};

  circleRotation += engine::Time::unscaledDeltaTime() * kTurnsPerSecond;
  // The overshoot is dropped, not carried over: 6.30 becomes 0.
  if (circleRotation > kFullTurn)
    circleRotation = 0;
  else if (circleRotation < 0)
    circleRotation = kFullTurn;
  // Without assets the material stays unset, so it is checked before use.
  if (loadingCircleMaterial) loadingCircleMaterial->SetFloat("_RotationAngle", circleRotation);
}

void LoadingMessage::Draw() {
  if (!Visible) return;
  engine::Gui::Box(headerRect, headerText, *headerStyle);
  engine::Gui::DrawTexture(circleRect, loadingCircleTexture, loadingCircleMaterial.get());
}

}  // namespace zorva
