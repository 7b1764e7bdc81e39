/*
 * Lets a component's object be switched on and off by method name; Toggle goes by the object's own
 * flag.
 */
#include "engine/ActiveSwitch.hpp"

#include "engine/GameObject.hpp"
#include "engine/Reflection.hpp"

namespace engine {

void ActiveSwitch::SetActive(bool active) { gameObject().SetActive(active); }

void ActiveSwitch::Toggle() { gameObject().SetActive(!gameObject().activeSelf()); }

ENGINE_REGISTER_COMPONENT(ActiveSwitch) {
  type.Method("SetActive", &ActiveSwitch::SetActive).Method("Toggle", &ActiveSwitch::Toggle);
}

}  // namespace engine
