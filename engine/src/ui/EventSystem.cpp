/*
 * Registers EventSystem for reflection and lists no fields for it.
 */
#include "engine/EventSystem.hpp"

#include "engine/Reflection.hpp"

namespace engine {

ENGINE_REGISTER_COMPONENT(EventSystem) {}

}  // namespace engine
