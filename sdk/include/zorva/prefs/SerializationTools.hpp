// SerializationTools: Base64 and JSON helpers of the saved-data module.
//
// The stored container format: one compact JSON object (no whitespace), its
// members in first-insertion order:
//   bool          true / false
//   int32, int64  a JSON integer
//   float, double the shortest text that reads back as the same number, with
//                 ".0" when it would otherwise look whole ("1.0", "1e+20");
//                 NaN and infinities, which JSON cannot hold, as the strings
//                 "NaN", "Infinity", "-Infinity" (GetFloat parses them back)
//   text          a JSON string (SetString stores Base64, RFC 4648 with padding)
//   raw JSON      copied verbatim
// Read back: whole numbers become int64 (between int64 and uint64, raw JSON
// keeping every digit), other numbers double, strings text, nested objects
// and arrays raw JSON (compact; numbers in them rewritten in shortest form). A repeated key keeps its first
// place and its last value.
#pragma once

#include <string>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "engine/JsonText.hpp"
#include "zorva/prefs/PrefsDictionary.hpp"

namespace engine {
class Component;
class GameObject;
}  // namespace engine

namespace zorva::SerializationTools {

// The standard Base64 of the bytes of `input`. Empty input logs the engine
// error "EncodeBase64: Input string is null or empty." and gives "".
std::string EncodeBase64(const std::string& input);
// The text of the Base64 bytes of `base64`; ASCII whitespace is skipped and
// byte sequences that are not UTF-8 become U+FFFD. Throws
// std::invalid_argument when `base64` is not Base64.
std::string DecodeBase64(const std::string& base64);
// `text` with each malformed UTF-8 stretch replaced by U+FFFD, one per
// maximal ill-formed subpart (engine::RepairUtf8).
std::string RepairUtf8(std::string text);

// The stored container text of `input`.
std::string EncodeJSON(const PrefsDictionary& input);
// Compact JSON of any value nlohmann::json can serialise.
template <class T>
std::string EncodeJSON(const T& input) {
  return nlohmann::json(input).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Whether `value` equals T's default (zero, false, empty).
template <class T>
bool IsDefault(const T& value) {
  if constexpr (requires { value == T{}; }) {
    return value == T{};
  } else {
    return false;
  }
}

// Whether `value` points at an engine object that has been destroyed.
template <class T>
bool IsFakeObject(const T& value) {
  if constexpr (std::is_pointer_v<T>) {
    using Object = std::remove_cv_t<std::remove_pointer_t<T>>;
    if constexpr (std::is_base_of_v<engine::Component, Object> ||
                  std::is_base_of_v<engine::GameObject, Object>) {
      return value != nullptr && value->destroyed();
    }
  }
  return false;
}

namespace detail {
// Logs "IsValidJSON catched an exception: <reason> fallback for default." at info level.
void LogInvalidJSON(const std::string& reason);

// Reads `json` as T into `out`; false (and `out` untouched) for empty text,
// a read that throws (logged), or a result that IsDefault or IsFakeObject.
// The engine's reader refuses a NUL byte and nesting deeper than
// engine::kMaxJsonDepth, which reading into T could not survive.
template <class T>
bool TryReadJSON(const std::string& json, T& out) {
  if (json.empty()) return false;
  try {
    T value = engine::ParseJson(json).template get<T>();
    if (IsDefault(value) || IsFakeObject(value)) return false;
    out = std::move(value);
    return true;
  } catch (const nlohmann::json::exception& e) {
    LogInvalidJSON(e.what());
    return false;
  } catch (const engine::JsonTextError& e) {
    LogInvalidJSON(e.what());
    return false;
  }
}
}  // namespace detail

// Whether `json` reads as a T that is not the default. Empty text is false
// silently; a text that does not read as T is false and logged (info).
template <class T>
bool IsValidJSON(const std::string& json) {
  T scratch{};
  return detail::TryReadJSON(json, scratch);
}
template <>
bool IsValidJSON<PrefsDictionary>(const std::string& json);

// `json` read as T, or T's default (an empty map, an empty array, zero) when
// IsValidJSON fails. For a PrefsDictionary: empty or whitespace-only text and
// JSON null give an empty map silently; anything but a JSON object gives an
// empty map and the IsValidJSON log line.
template <class T>
T DecodeJSON(const std::string& json) {
  T value{};
  if (!detail::TryReadJSON(json, value)) return T{};
  return value;
}
template <>
PrefsDictionary DecodeJSON<PrefsDictionary>(const std::string& json);

}  // namespace zorva::SerializationTools
