// DictionaryExtensions: typed reads and change-aware writes on a PrefsDictionary.
//
// The getters take the stored value, or `defaultValue` when the key is
// absent, and convert it the standard way:
//   to bool    bool as is; a number is true when non-zero; text "True" or
//              "False" in any letter case (surrounding whitespace allowed)
//   to numbers bool as 1 or 0; another number with a range check, rounding
//              to the nearest whole number (ties to even) for integers;
//              text parsed (integers: optional sign and digits only; floats
//              also "NaN", "Infinity", "-Infinity")
//   to text    text as is; bool "True"/"False"; numbers in decimal
// A stored raw-JSON scalar converts as that scalar and JSON null as zero,
// false or empty text; objects and arrays convert to nothing but text.
// A value of the wrong form throws std::invalid_argument, a number that does
// not fit std::out_of_range; both messages name the key and the value.
#pragma once

#include <cstdint>
#include <string>

#include "zorva/prefs/PrefsDictionary.hpp"

namespace zorva::DictionaryExtensions {

// Two floats closer than this are the same saved value.
inline constexpr float proximityTolerance = 0.000001f;

// |valueA - valueB| <= proximityTolerance.
bool IsApproximateTo(float valueA, float valueB);

bool GetBool(const PrefsDictionary& dictionary, const std::string& key, bool defaultValue);
std::int32_t GetInt(const PrefsDictionary& dictionary, const std::string& key, std::int32_t defaultValue);
float GetFloat(const PrefsDictionary& dictionary, const std::string& key, float defaultValue);
std::uint64_t GetUlong(const PrefsDictionary& dictionary, const std::string& key, std::uint64_t defaultValue);
// The stored value as text (a SetString value is still Base64 here).
std::string GetString(const PrefsDictionary& dictionary, const std::string& key,
                      const std::string& defaultValue);

// Stores `value` under `key`; true when the map changed. An absent key is
// added. A float that IsApproximateTo the stored value read as a float (or a
// NaN over a NaN) is no change; otherwise a stored value of the same
// alternative and value is no change (so int64 5 read from the store and a
// new int32 5 differ). Anything else replaces the stored value.
bool Set(PrefsDictionary& dictionary, const std::string& key, PrefsValue value);

}  // namespace zorva::DictionaryExtensions
