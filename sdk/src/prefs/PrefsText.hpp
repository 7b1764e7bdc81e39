// Text pieces shared by the container writer, the getters' conversions and
// GetObject: JSON strings and numbers as the stored format writes them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zorva::prefs_text {

// `text` as a JSON string: quoted, with '"', '\' and control characters
// escaped, and bytes that are not UTF-8 replaced by U+FFFD.
void AppendJsonString(std::string& out, std::string_view text);
// The decimal digits of `value`.
void AppendInteger(std::string& out, std::int64_t value);
// The shortest text that reads back as `value` ("0.1", "1e+20", "nan", "inf").
void AppendShortest(std::string& out, float value);
void AppendShortest(std::string& out, double value);
// A number as the stored format writes it: shortest text with ".0" added when
// it looks whole, and the strings "NaN", "Infinity", "-Infinity" for the
// values JSON has no number for.
void AppendJsonNumber(std::string& out, float value);
void AppendJsonNumber(std::string& out, double value);

// `value` quoted for an error message, cut short when long.
std::string Quote(std::string_view value);

}  // namespace zorva::prefs_text
