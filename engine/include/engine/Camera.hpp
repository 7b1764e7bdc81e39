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
  // Seconds over which the view fades in from the fog's colour when its
  // shaders are not built yet as it is first drawn: that frame shows the fog
  // at once, and the next builds them and begins the fade (a renderer that
  // allows it: see SceneRenderer::AllowFadeIn). 0 (the default): the first
  // frame waits for the shaders and shows the whole view.
  float fadeIn = 0.0f;

  // Clamped to [1, 179] degrees.
  void SetFieldOfView(float degrees);
  // The main camera of the current world; null when there is none.
  static Camera* main();
};

}  // namespace engine
