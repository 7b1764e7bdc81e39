/*
 * Translates between enumeration names and numbers through the engine's type registry, and formats
 * floats as text.
 */
#include "zorva/kernel/Enums.hpp"

#include <charconv>
#include <cmath>

#include "engine/Reflection.hpp"

namespace zorva::detail {

// If two names share a number, the first one listed is returned. An unregistered type and an
// unknown number both give nullopt.
std::optional<std::string> EnumNameOf(const std::type_info& type, std::int64_t value) {
  if (const auto* values = engine::TypeRegistry::Instance().EnumValues(type))
    for (const auto& [name, number] : *values)
      if (number == value) return name;
  return std::nullopt;
}

// The match is exact, including upper and lower case.
std::optional<std::int64_t> EnumValueOf(const std::type_info& type, std::string_view name) {
  if (const auto* values = engine::TypeRegistry::Instance().EnumValues(type))
    for (const auto& [entry, number] : *values)
      if (entry == name) return number;
  return std::nullopt;
}

}  // namespace zorva::detail

namespace zorva {

std::string NumberText(float value) {
  // Handled first because to_chars would spell these values "nan" and "inf".
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  char buffer[64];
  const float magnitude = std::fabs(value);
  // Plain digits in the everyday range, exponent form outside it.
  const bool plain = magnitude == 0.0f || (magnitude >= 1e-5f && magnitude < 1e15f);
  // Without a precision, to_chars writes the fewest digits that read back as the same float: 0.1f
  // gives "0.1", and 1.5e-7f gives "1.5e-07", which becomes "1.5E-07" below.
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value,
                                 plain ? std::chars_format::fixed : std::chars_format::scientific);
  if (ec != std::errc()) return std::to_string(value);
  std::string text(buffer, end);
  if (!plain) {
    // "1e-05" -> "1E-05"; "1e+15" -> "1E+15".
    for (char& c : text)
      if (c == 'e') c = 'E';
  }
  return text;
}

}  // namespace zorva
