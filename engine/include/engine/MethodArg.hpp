// MethodArg: the one argument a method called by name from scene data (a scene
// event's call, a delayed call, a message) takes, and the kinds it can be.
// Reflection.hpp registers such methods; SceneEvent.hpp stores calls to them.
#pragma once

#include <string>
#include <variant>

namespace engine {

using MethodArg = std::variant<std::monostate, bool, int, float, std::string>;
enum class ArgKind { None, Bool, Int, Float, String };
const char* ToString(ArgKind kind);

}  // namespace engine
