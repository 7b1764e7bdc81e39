// One value of a prefs container: what the setters put in and what reading a
// stored container gives back.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace zorva {

// JSON text kept as it stands: objects and arrays read from a stored
// container, whole numbers too large for a signed 64-bit integer, and
// everything SetObject stores. Always one compact, valid JSON value; the
// container writer copies it into the stored text verbatim.
struct RawJson {
  std::string json;
  friend bool operator==(const RawJson&, const RawJson&) = default;
};

// bool, 32-bit int, 64-bit int, 32-bit float, 64-bit double, text, raw JSON.
// The setters store the first four and text (Base64 for SetString); a stored
// container reads back as bool, 64-bit int, double, text and raw JSON.
// == compares the alternative first, so int32 5 and int64 5 differ.
using PrefsValue = std::variant<bool, std::int32_t, std::int64_t, float, double, std::string, RawJson>;

}  // namespace zorva
