/*
 * Registers StartEvent for reflection, with its onStart member as field "onStart".
 */
#include "engine/StartEvent.hpp"

#include "engine/Reflection.hpp"

namespace engine {

ENGINE_REGISTER_COMPONENT(StartEvent) { type.Field("onStart", &StartEvent::onStart); }

}  // namespace engine
