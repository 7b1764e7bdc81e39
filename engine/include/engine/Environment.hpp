// Environment: a scene's sky and light, as data. The fog that swallows the
// distance and the sky behind it, the even ambient light from above and from
// below, one far directional sky light (a moon, a sun) and the band of cloud
// it lights above the horizon, and how light becomes the picture: the
// exposure, and how strongly spot lights shine.
//
// The component draws nothing itself: a renderer reads the first enabled one
// of an active object each frame, and a scene without one is drawn with these
// defaults. Colours are light, linear and unbounded ([r, g, b]; an alpha is
// ignored): unlike a Light's colour they are not squared, and they are shown
// through the exposure and a tone curve, so 1 is not white (the defaults are
// a dim night). A value no picture can come of (a negative or non-finite
// colour or density, a direction of no length) is drawn as its default. The
// headless build only keeps the values.
#pragma once

#include "engine/Component.hpp"
#include "engine/Math.hpp"

namespace engine {

class Environment final : public Component {
 public:
  // The fog's colour, which is also the sky's at the horizon, and how
  // thickly it lies: the share of light it lets through falls as
  // exp(-fogDensity * metres).
  Color fogColor{0.0030f, 0.0036f, 0.0058f, 1.0f};
  float fogDensity = 0.035f;
  // The sky straight above, blended from the fog's colour towards it.
  Color zenithColor{0.0009f, 0.0011f, 0.0019f, 1.0f};
  // Light from everywhere: from above on faces turned up, from the ground
  // on faces turned down.
  Color ambientSky{0.0060f, 0.0070f, 0.0100f, 1.0f};
  Color ambientGround{0.0008f, 0.0008f, 0.0011f, 1.0f};
  // Towards the sky light (any length but zero: it is normalised when
  // drawn), and the light it sheds; the sky shows it as a glow and a disc.
  Vector3 skyLightDirection{-0.45f, 0.55f, 0.70f};
  Color skyLightColor{0.0160f, 0.0190f, 0.0280f, 1.0f};
  // The band of cloud above the horizon that the sky light lights.
  Color cloudColor{0.0160f, 0.0180f, 0.0250f, 1.0f};
  // Light to the picture: the factor before the tone curve.
  float exposure = 2.2f;
  // A spot light's colour times intensity, to light: how far a beam carries.
  float spotGain = 2.4f;
};

}  // namespace engine
