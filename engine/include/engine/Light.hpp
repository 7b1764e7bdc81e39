// Light: a spot or point light. The component's enabled flag is the switch
// (SetEnabled, or "Light.SetEnabled" from a scene event); the headless build
// draws nothing and only keeps the values.
#pragma once

#include "engine/Component.hpp"
#include "engine/Math.hpp"

namespace engine {

enum class LightType { Spot, Point };

class Light : public Component {
 public:
  LightType type = LightType::Point;  // scene field "lightType"
  Color color{1.0f};
  float intensity = 1.0f;
  float range = 10.0f;
  float spotAngle = 30.0f;  // degrees, full cone; spot lights only

  // Flips the switch.
  void Toggle() { SetEnabled(!enabled()); }
};

}  // namespace engine
