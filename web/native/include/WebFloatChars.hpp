// Included before every C++ file of the browser build: the floating-point
// std::to_chars and std::from_chars that Emscripten's C++ library lacks,
// made from FloatChars (Dragonbox and fast_float).
#pragma once

#include "FloatChars.hpp"

namespace std {

// Overloads in namespace std let ordinary std:: calls with a float or double reach floatchars, and
// each hands back its result unchanged. Every function is inline because many source files define
// it.
inline to_chars_result to_chars(char* first, char* last, float value) {
  return floatchars::ToChars(first, last, value);
}
// Kept apart from the float overload so that no value is widened on the way: 0.1f as a double
// needs the digits 0.10000000149011612.
inline to_chars_result to_chars(char* first, char* last, double value) {
  return floatchars::ToChars(first, last, value);
}
// Compares for equality, so anything but exactly fixed or scientific, general included, becomes
// Shortest.
inline floatchars::Format ToFloatCharsFormat(chars_format format) {
  if (format == chars_format::fixed) return floatchars::Format::Fixed;
  if (format == chars_format::scientific) return floatchars::Format::Scientific;
  return floatchars::Format::Shortest;
}
inline to_chars_result to_chars(char* first, char* last, float value, chars_format format) {
  return floatchars::ToChars(first, last, value, ToFloatCharsFormat(format));
}
inline to_chars_result to_chars(char* first, char* last, double value, chars_format format) {
  return floatchars::ToChars(first, last, value, ToFloatCharsFormat(format));
}
// The default makes three-argument calls parse as general; format is passed on untranslated,
// unlike in to_chars.
inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format format = chars_format::general) {
  return floatchars::FromChars(first, last, value, format);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format format = chars_format::general) {
  return floatchars::FromChars(first, last, value, format);
}

}  // namespace std
