// EventSystem: the component that routes pointer and key input to the UI
// widgets of its scene. While it is disabled, widgets take no input.
#pragma once

#include "engine/Component.hpp"

namespace engine {

class EventSystem : public Component {};

}  // namespace engine
