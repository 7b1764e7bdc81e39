// QualitySettings: the current engine's render quality. Shadows are all or
// none; the 3-D scene is drawn at a scale of the window, fixed or chosen
// frame by frame to hold the frame rate (DynamicResolution); the picture's
// brightness is a last gamma step on the 3-D scene's display values.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// How the scene's render scale is chosen: by the frame time, or fixed.
struct RenderScaleChoice {
  static constexpr float kMin = 0.5f;
  static constexpr float kMax = 1.0f;

  bool automatic = true;
  float fixed = 1.0f;  // kMin to kMax, when not automatic

  static RenderScaleChoice Auto() { return {}; }
  static RenderScaleChoice Fixed(float scale) { return {false, scale}; }
  // "auto", or a scale from 0.5 to 1 ("0.75"); none for anything else.
  static std::optional<RenderScaleChoice> Parse(std::string_view text);
  // The text Parse reads back: "auto" or the scale ("0.75").
  std::string ToText() const;
  bool operator==(const RenderScaleChoice&) const = default;
};

struct QualityState {
  bool shadows = true;
  // The player's choice of render scale, and one given for this run only
  // (the command line), which wins while it is set.
  RenderScaleChoice renderScale;
  std::optional<RenderScaleChoice> renderScaleOverride;
  // The scale to draw the 3-D scene at this frame, 0.5 to 1 of the window in
  // each direction: the one value the renderer reads. The interface is always
  // drawn at full resolution.
  float sceneRenderScale = 1.0f;

  RenderScaleChoice EffectiveRenderScale() const { return renderScaleOverride.value_or(renderScale); }
  // The player's brightness: each display value v of the 3-D scene becomes
  // v^p (see QualitySettings::BrightnessPower). 1 leaves the picture as
  // made; above 1 lifts the shadows, below 1 deepens them (black stays black,
  // white stays white).
  float brightness = 1.0f;
};

struct QualitySettings {
  // Whether lights cast shadows; on in a new engine.
  static bool shadows();
  static void SetShadows(bool on);
  // The player's render scale choice (Auto in a new engine); what the frames
  // use unless the command line overrides it.
  static RenderScaleChoice renderScale();
  static void SetRenderScale(RenderScaleChoice choice);
  // The scale the scene is drawn at this frame.
  static float sceneRenderScale();

  static constexpr float kMinBrightness = 0.5f;
  static constexpr float kMaxBrightness = 1.5f;
  // The brightness step (1 in a new engine); set clamps it into range.
  static float brightness();
  static void SetBrightness(float brightness);
  // The power the brightness step raises display values to: 1 / brightness
  // above 1; below 1 half as steep (0.5 gives 4/3, not 2), so the low end
  // darkens the picture for a bright room without crushing a lamp's pool
  // of light and a dim night scene into black.
  static float BrightnessPower();
  // A display value (0..1) after the brightness step: what the renderer does
  // to every pixel of the scene, for pictures drawn outside it that must
  // match (a calibration chart).
  static float ApplyBrightness(float displayValue);
};

}  // namespace engine
