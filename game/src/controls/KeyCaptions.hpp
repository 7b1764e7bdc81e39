// What the player reads about actions and keys, in the current language.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "engine/Input.hpp"

namespace game {

// A key as printed on a keyboard: "E", "1", "Space", "Left Shift", "Esc".
std::string_view KeyCaption(engine::Key key);

// An action's caption (engine::ActionCaption: "Walk forward") and a key's,
// translated into the current language.
std::string TranslatedActionCaption(engine::Action action);
std::string TranslatedKeyCaption(engine::Key key);

// `caption` translated, then each "{name}" in it replaced by its value:
// Fill("Press {key}", {{"key", "E"}}) reads "Press E" (in Russian "Нажмите E").
std::string Fill(std::string_view caption,
                 std::initializer_list<std::pair<std::string_view, std::string>> values);

}  // namespace game
