/*
 * Turns keys and actions into text for the player: an English caption is found first, then
 * translated, and Fill puts finished values into a translated sentence.
 */
#include "controls/KeyCaptions.hpp"

#include <array>

#include "engine/ActionMap.hpp"
#include "engine/Localization.hpp"

namespace game {

std::string_view KeyCaption(engine::Key key) {
  using engine::Key;
  switch (key) {
    case Key::Escape: return "Esc";
    case Key::LeftShift: return "Left Shift";
    case Key::LeftControl: return "Left Ctrl";
    default: break;
  }
  // Built once, by the first key not named above, and static because the views returned below
  // point into these strings.
  static const auto names = [] {
    std::array<std::string, static_cast<std::size_t>(Key::Count)> all;
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = engine::KeyName(static_cast<Key>(i));
    return all;
  }();
  const auto i = static_cast<std::size_t>(key);
  // Key::Count equals the array's size, so it and anything above it give "?".
  return i < names.size() ? std::string_view(names[i]) : std::string_view("?");
}

std::string TranslatedActionCaption(engine::Action action) {
  return engine::Localization::Current().Translate(engine::ActionCaption(action));
}

std::string TranslatedKeyCaption(engine::Key key) {
  return engine::Localization::Current().Translate(KeyCaption(key));
}

std::string Fill(std::string_view caption,
                 std::initializer_list<std::pair<std::string_view, std::string>> values) {
  // Translated before filling, so the lookup gets the caption with its marks still in it.
  std::string text = engine::Localization::Current().Translate(caption);
  for (const auto& [name, value] : values) {
    // With its braces the mark is never empty, so the search ends even when the value is empty.
    const std::string mark = "{" + std::string(name) + "}";
    // Left to right, past each value put in, so a value holding a mark is kept as it is.
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size())) {
      text.replace(at, mark.size(), value);
    }
  }
  return text;
}

}  // namespace game
