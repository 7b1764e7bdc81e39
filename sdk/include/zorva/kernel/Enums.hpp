// Enumerator names. Every SDK enumeration registers its names with the
// engine's type registry (so settings assets can name them); these helpers
// read them back for log lines and for converting between enumerations that
// share names but not numbers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>

namespace zorva {

namespace detail {
std::optional<std::string> EnumNameOf(const std::type_info& type, std::int64_t value);
std::optional<std::int64_t> EnumValueOf(const std::type_info& type, std::string_view name);
}  // namespace detail

// The enumerator's name ("Appodeal"); the number for a value without one.
template <class E>
std::string EnumName(E value) {
  const auto number = static_cast<std::int64_t>(value);
  return detail::EnumNameOf(typeid(E), number).value_or(std::to_string(number));
}

// The enumerator of `To` with the name of `value`; empty if `To` has none.
template <class To, class From>
std::optional<To> ConvertByName(From value) {
  const auto name = detail::EnumNameOf(typeid(From), static_cast<std::int64_t>(value));
  if (!name) return std::nullopt;
  const auto number = detail::EnumValueOf(typeid(To), *name);
  if (!number) return std::nullopt;
  return static_cast<To>(*number);
}

// "True" or "False", as log lines write booleans.
inline const char* BoolText(bool value) { return value ? "True" : "False"; }

// A number as log lines write it: the shortest text that reads back as the
// same float ("0.5", "1", "1E-05").
std::string NumberText(float value);

}  // namespace zorva
