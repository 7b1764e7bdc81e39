// A second game, made up for the engine's tests: a dungeon crawl with verbs
// of its own, registered with the engine's action map as any game registers
// its actions (SecondGameTest.cpp). No code of Vrakel is linked into the
// engine's tests, so its actions are the only verbs these tests see.
#pragma once

#include "engine/Input.hpp"

namespace second_game {

extern const engine::Action Open;  // E, pad X
extern const engine::Action Lamp;  // F, pad Y
extern const engine::Action Map;   // M, pad Back
extern const engine::Action Zoom;  // 1, right bumper or right trigger
extern const engine::Action Menu;  // Escape, pad Start

}  // namespace second_game
