/*
 * Registers the light component and the names of its types, so that scene data can set them.
 */
#include "engine/Light.hpp"

#include "engine/Reflection.hpp"

namespace engine {

// The numbers must match the LightType enumerators, as data may use either form.
ENGINE_REGISTER_ENUM(LightType, {{"Spot", 0}, {"Point", 1}});

ENGINE_REGISTER_COMPONENT(Light) {
  type.Field("lightType", &Light::type)
      .Field("color", &Light::color)
      .Field("intensity", &Light::intensity)
      .Field("range", &Light::range)
      .Field("spotAngle", &Light::spotAngle)
      .Method("SetEnabled", &Light::SetEnabled)
      .Method("Toggle", &Light::Toggle);
}

}  // namespace engine
