// The player's actions in Vrakel: the engine's walking and running, and the
// game's own verbs, which game/src/controls/Actions.cpp registers with the
// engine's action map. Read them through Input: Input::GetActionDown(Take).
#pragma once

#include "engine/ActionMap.hpp"
#include "engine/Input.hpp"

namespace game::actions {

using engine::actions::MoveBack;
using engine::actions::MoveForward;
using engine::actions::MoveLeft;
using engine::actions::MoveRight;
using engine::actions::Run;

extern const engine::Action Take;        // E, pad A: a page, or a battery, in sight
extern const engine::Action Flashlight;  // F, pad X: on and off
extern const engine::Action Battery;     // T, pad Y: a fresh battery in
extern const engine::Action WidenView;   // 1, right bumper: zoom out (the field of view grows)
extern const engine::Action NarrowView;  // 2, left bumper: zoom in (the field of view shrinks)
extern const engine::Action Pause;       // Escape, pad Start

}  // namespace game::actions
