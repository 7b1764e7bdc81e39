// Camera: the view the world is seen through. main() is the first enabled
// camera of an active object tagged "MainCamera", else the first enabled one.
#pragma once

#include "engine/Component.hpp"

namespace engine {

class Camera : public Component {
 public:
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClip = 0.3f;
  float farClip = 1000.0f;

  // Clamped to [1, 179] degrees.
  void SetFieldOfView(float degrees);
  // The main camera of the current world; null when there is none.
  static Camera* main();
};

}  // namespace engine
