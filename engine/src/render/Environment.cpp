/*
 * Registers the settings of Environment for fog, sky, light and exposure with reflection, so that
 * they can be found by name.
 */
#include "engine/Environment.hpp"

#include "engine/Reflection.hpp"

namespace engine {

ENGINE_REGISTER_COMPONENT(Environment) {
  // Lookups compare these strings exactly: data that names a field must change along with its
  // string here.
  type.Field("fogColor", &Environment::fogColor)
      .Field("fogDensity", &Environment::fogDensity)
      .Field("zenithColor", &Environment::zenithColor)
      .Field("ambientSky", &Environment::ambientSky)
      .Field("ambientGround", &Environment::ambientGround)
      .Field("skyLightDirection", &Environment::skyLightDirection)
      .Field("skyLightColor", &Environment::skyLightColor)
      .Field("cloudColor", &Environment::cloudColor)
      .Field("exposure", &Environment::exposure)
      .Field("spotGain", &Environment::spotGain)
      .Method("SetEnabled", &Environment::SetEnabled);
}

}  // namespace engine
