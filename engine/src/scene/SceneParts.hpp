// Scene parts: an object written once and placed in several scenes.
//
// An object definition {"include": "SettingsPanel", "with": {"back": "mainPanel"}, ...}
// stands for the object in parts/SettingsPanel.json beside the scene files,
// with every text of the part that reads "$back" replaced by the given value
// (any JSON value: a text, a number, true or false, a list). The including
// object's other keys (id, name, active, position, ...) replace the part's
// own. A part may include other parts. Every "$name" must be given and every
// given value used, so a misspelt name fails the load instead of leaving a
// "$text" in a field.
#pragma once

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

// Expands every include among `objects` (a scene's object list) and their
// children, reading parts from `folder`/parts. Throws LoadError naming
// `source` and the object.
void ExpandSceneParts(nlohmann::json& objects, const std::filesystem::path& folder,
                      const std::string& source);

}  // namespace engine
