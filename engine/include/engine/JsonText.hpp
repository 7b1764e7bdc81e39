// JsonText: JSON text from outside the program (scenes, settings assets,
// phrase tables, saved data) read into nlohmann::json with the limits every
// such reader keeps.
//
// On top of nlohmann's own checks (syntax, UTF-8, numbers beyond a double):
// - A NUL byte anywhere is an error. nlohmann takes one for the end of the
//   input, so "{}\0anything" would read as "{}"; JSON text never holds one (a
//   NUL in a string is written "\u0000").
// - Arrays and objects nested more than kMaxJsonDepth deep are an error.
//   nlohmann parses without recursing, but copying, comparing or printing a
//   value recurses once per level, and a text nested 100,000 deep overflows
//   the stack there. The limit is found while parsing, in one pass.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// The deepest nesting of arrays and objects a reader takes: the root
// container is level 1. Far beyond what any scene or saved value needs.
inline constexpr int kMaxJsonDepth = 256;

// A text refused for a NUL byte or for its nesting. what() says where:
// "line 3, column 7: ..." or the path of the value, "objects[0].children[2]: ...".
class JsonTextError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// `text` read as JSON (with // and /* */ comments when `comments`). Throws
// JsonTextError as above, and nlohmann's parse_error or out_of_range for what
// nlohmann itself refuses, unchanged.
nlohmann::json ParseJson(std::string_view text, bool comments = false);

// "line L, column C" of the byte at `offset` in `text`, both counted from 1.
std::string JsonPlace(std::string_view text, std::size_t offset);

}  // namespace engine
