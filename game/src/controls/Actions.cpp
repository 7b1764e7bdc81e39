// The game's verbs, registered with the engine's action map in the order the
// Controls list shows them, after the engine's walking and running. Their
// names are the store's ("Binding.Take") and the scenes' (KeyPrompt), and the
// captions are the list's English, translated by the interface's tables.
#include "game/Actions.hpp"

namespace game::actions {

using engine::Key;
using engine::PadButton;
using engine::RegisterAction;

// [register]
const engine::Action Take = RegisterAction(
    {.name = "Take", .key = Key::E, .caption = "Take a page or battery", .pad = {PadButton::A}});
const engine::Action Flashlight = RegisterAction(
    {.name = "Flashlight", .key = Key::F, .caption = "Flashlight on and off", .pad = {PadButton::X}});
const engine::Action Battery =
    RegisterAction({.name = "Battery", .key = Key::T, .caption = "Put in a battery", .pad = {PadButton::Y}});
const engine::Action WidenView = RegisterAction(
    {.name = "WidenView", .key = Key::Alpha1, .caption = "Zoom out", .pad = {PadButton::RightBumper}});
const engine::Action NarrowView = RegisterAction(
    {.name = "NarrowView", .key = Key::Alpha2, .caption = "Zoom in", .pad = {PadButton::LeftBumper}});
const engine::Action Pause = RegisterAction(
    {.name = "Pause", .key = Key::Escape, .caption = "Pause the game", .pad = {PadButton::Start}});
// [register]

}  // namespace game::actions
