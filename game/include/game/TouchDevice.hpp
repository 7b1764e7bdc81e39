// What the touch layouts share: whether the game runs on a touch device, and
// how tall the interface's capital letters are for a font size.
#pragma once

namespace game {

// Whether the game runs on a touch device, as the SDK's device says; false
// until the SDK has started.
bool TouchDevice();

// A capital letter's height as a part of a text's font size, as the painter
// draws the interface's face (measured on its screenshots).
inline constexpr float kCapHeight = 0.626f;

}  // namespace game
