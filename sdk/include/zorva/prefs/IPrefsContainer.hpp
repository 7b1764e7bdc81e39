// IPrefsContainer: one named container of saved values.
//
// A container maps text keys to booleans, 32-bit integers, 32-bit floats,
// texts and serialisable objects. It is held in memory and stored as one
// JSON object; when that stored copy is written is up to the setters:
//
//   prefs.SetInt("coins", 10, false);   // in memory only, returns false
//   prefs.SetInt("level", 3, true);     // changed and important: written, returns true
//   prefs.Save();                       // written, changed or not
//
// Getters convert the stored value to the asked type (a number to another
// number with a range check, a number to bool as non-zero, a text parsed) and
// throw std::invalid_argument (unconvertible) or std::out_of_range (does not
// fit) naming the key and the value. An absent key gives the default.
//
// Main thread only.
#pragma once

#include <cmath>
#include <concepts>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>

#include <nlohmann/json.hpp>

namespace zorva {

namespace detail {
[[noreturn]] void ThrowObjectConversion(const std::string& key, const nlohmann::json& stored,
                                        const char* reason);
}  // namespace detail

class IPrefsContainer {
 public:
  virtual ~IPrefsContainer() = default;

  // The value of `key` as a bool, or `defaultValue` when absent.
  virtual bool GetBool(const std::string& key, bool defaultValue) = 0;
  // Stores `writeValue`; true exactly when it changed and `important` made it write the container.
  virtual bool SetBool(const std::string& key, bool writeValue, bool important) = 0;
  // The value of `key` as a 32-bit integer, or `defaultValue` when absent.
  virtual int GetInt(const std::string& key, int defaultValue) = 0;
  // As SetBool.
  virtual bool SetInt(const std::string& key, int writeValue, bool important) = 0;
  // The value of `key` as a 32-bit float, or `defaultValue` when absent.
  virtual float GetFloat(const std::string& key, float defaultValue) = 0;
  // As SetBool; a value within DictionaryExtensions::proximityTolerance of the stored one is no change.
  virtual bool SetFloat(const std::string& key, float writeValue, bool important) = 0;
  // The text of `key` (stored as Base64), or `defaultValue`, unchanged, when absent.
  virtual std::string GetString(const std::string& key, const std::string& defaultValue) = 0;
  // As SetBool; the text is stored as the Base64 form of its bytes.
  virtual bool SetString(const std::string& key, const std::string& writeValue, bool important) = 0;

  // The value of `key` read through nlohmann::json's from_json into T, or
  // `defaultValue` when absent. Any stored value is read as the JSON it is
  // stored as (a text set by SetString is its Base64 string). Throws
  // std::invalid_argument when it does not convert and std::out_of_range when
  // a number does not fit an integer or enumeration T, or the integer
  // elements of a list or text-keyed map T (a fractional one is truncated
  // towards zero first).
  template <class TSerializable>
  TSerializable GetObject(const std::string& key, TSerializable defaultValue) {
    std::optional<nlohmann::json> stored = GetObjectJson(key);
    if (!stored) return defaultValue;
    CheckNumbers<TSerializable>(key, *stored);
    try {
      return stored->template get<TSerializable>();
    } catch (const nlohmann::json::exception& e) {
      detail::ThrowObjectConversion(key, *stored, e.what());
    }
  }
  // Stores the JSON of `writeValue` (nlohmann::json's to_json) embedded in
  // the container, under the write rules of the other setters.
  template <class TSerializable>
  bool SetObject(const std::string& key, const TSerializable& writeValue, bool important) {
    return SetObjectJson(key, nlohmann::json(writeValue), important);
  }

  // Writes the container to its store, whether or not anything changed.
  virtual void Save() = 0;
  // Whether the in-memory map holds `key`.
  virtual bool HasKey(const std::string& key) = 0;
  // Removes `key` from memory; the store follows with the next write.
  virtual void DeleteKey(const std::string& key) = 0;
  // Removes every key from memory; the store follows with the next write.
  virtual void DeleteAll() = 0;

  // What GetObject reads: the stored value of `key` as JSON, none when absent.
  virtual std::optional<nlohmann::json> GetObjectJson(const std::string& key) = 0;
  // What SetObject writes: `value` stored as embedded JSON, setter rules and result.
  virtual bool SetObjectJson(const std::string& key, const nlohmann::json& value, bool important) = 0;

 private:
  // The numbers of `stored` that reading a T narrows into integers: T itself,
  // the elements of a list or the values of a text-keyed map (nested too).
  template <class T>
  static void CheckNumbers(const std::string& key, const nlohmann::json& stored) {
    if constexpr (std::is_enum_v<T>) {
      CheckRange<std::underlying_type_t<T>>(key, stored);
    } else if constexpr (std::integral<T> && !std::same_as<T, bool>) {
      CheckRange<T>(key, stored);
    } else if constexpr (nlohmann::detail::is_basic_json<T>::value || requires { typename T::traits_type; }) {
      // JSON itself and texts: nothing is narrowed.
    } else if constexpr (requires { typename T::mapped_type; }) {
      if (stored.is_object())
        for (const nlohmann::json& element : stored) CheckNumbers<typename T::mapped_type>(key, element);
    } else if constexpr (requires { typename T::value_type; }) {
      if (stored.is_array())
        for (const nlohmann::json& element : stored) CheckNumbers<typename T::value_type>(key, element);
    }
  }

  // nlohmann narrows numbers silently; a saved value that does not fit is an error here.
  template <class TInteger>
  static void CheckRange(const std::string& key, const nlohmann::json& stored) {
    bool fits = true;
    if (stored.is_number_unsigned()) {
      fits = stored.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<TInteger>::max());
    } else if (stored.is_number_integer()) {
      const auto value = stored.get<std::int64_t>();
      if constexpr (std::is_signed_v<TInteger>) {
        fits = value >= std::numeric_limits<TInteger>::min() && value <= std::numeric_limits<TInteger>::max();
      } else {
        fits = value >= 0 && static_cast<std::uint64_t>(value) <= std::numeric_limits<TInteger>::max();
      }
    } else if (stored.is_number_float()) {
      // nlohmann truncates a fractional number towards zero; outside the
      // type's range that conversion would be undefined.
      const double whole = std::trunc(stored.get<double>());
      const double low = static_cast<double>(std::numeric_limits<TInteger>::min());         // exact
      const double high = static_cast<double>(std::numeric_limits<TInteger>::max()) + 1.0;  // a power of two
      fits = whole >= low && whole < high;
    }
    if (!fits) {
      throw std::out_of_range("GetObject(\"" + key + "\"): stored value " + stored.dump() +
                              " does not fit the requested integer type.");
    }
  }
};

}  // namespace zorva
