/*
 * Limits a camera's field of view, picks the camera to treat as the main one and registers the
 * component's fields and methods.
 */
#include "engine/Camera.hpp"

#include <algorithm>

#include "engine/Engine.hpp"
#include "engine/GameObject.hpp"
#include "engine/Reflection.hpp"
#include "engine/World.hpp"

namespace engine {

// Stays inside 0 to 180 degrees, where a perspective projection is defined: 200 becomes 179.
void Camera::SetFieldOfView(float degrees) { fieldOfView = std::clamp(degrees, 1.0f, 179.0f); }

// An enabled camera tagged "MainCamera" wins, else the first enabled one. Null without an engine
// or an enabled camera. Nothing is cached, so each call searches the world.
Camera* Camera::main() {
  Engine* engine = Engine::TryGet();
  if (!engine) return nullptr;
  Camera* first = nullptr;
  for (Camera* camera : engine->world().FindObjectsOfType<Camera>()) {
    if (!camera->enabled()) continue;
    if (camera->gameObject().tag() == "MainCamera") return camera;
    if (!first) first = camera;
  }
  return first;
}

ENGINE_REGISTER_COMPONENT(Camera) {
  type.Field("fieldOfView", &Camera::fieldOfView)
      .Field("near", &Camera::nearClip)
      .Field("far", &Camera::farClip)
      .Field("fadeIn", &Camera::fadeIn)
      .Method("SetFieldOfView", &Camera::SetFieldOfView)
      .Method("SetEnabled", &Camera::SetEnabled);
}

}  // namespace engine
